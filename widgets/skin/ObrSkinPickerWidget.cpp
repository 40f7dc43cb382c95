// The background colour page of the skin changer.
#include "ObrSkinPickerWidget.h"

#include "AppStyleSheet.h"
#include "AverageColor.h"
#include "MOption.h"
#include "MProgramDir.h"
#include "QColorLuminancePicker.h"
#include "QColorPickerWidget.h"
#include "SkinSettings.h"
#include "ThemeConfig.h"
#include "ThemeRegistry.h"

#include <QHBoxLayout>
#include <QImage>

namespace {
// The strip keeps a fixed 30 px width, and the field takes the rest of the row.
const QSize kFormSize(400, 224);
const int kStripWidth = 30;
const int kSpacing = 5;
const int kSideMargin = 2;
}  // namespace

ObrSkinPickerWidget::ObrSkinPickerWidget(QWidget *parent)
    : QWidget(parent), m_field(nullptr), m_strip(nullptr)
{
    buildForm();
    // Wiring: PixColor sets the field; the field's components move the strip; the strip's value
    // goes back to the field; the field's colour is stored as the theme colour.
    connect(this, &ObrSkinPickerWidget::PixColor, m_field, &QColorPickerWidget::setColor);
    connect(m_field, QOverload<int, int, int>::of(&QColorPickerWidget::newCol), m_strip,
            QOverload<int, int, int>::of(&QColorLuminancePicker::setCol));
    connect(m_strip, &QColorLuminancePicker::newVal, m_field, &QColorPickerWidget::setVal);
    connect(m_field, QOverload<QColor>::of(&QColorPickerWidget::newCol), this,
            &ObrSkinPickerWidget::onCurrentColorChanged);
    // Runs after the connections so that PixColor reaches the field; inside the constructor no
    // outside receiver can be connected yet.
    showStoredColour();
}

ObrSkinPickerWidget::~ObrSkinPickerWidget() = default;

void ObrSkinPickerWidget::buildForm()
{
    setObjectName(QStringLiteral("ObrSkinPickerWidget"));
    resize(kFormSize);
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(kSpacing);
    layout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    m_field = new QColorPickerWidget(this);
    m_field->setObjectName(QStringLiteral("PickerWidget"));
    m_strip = new QColorLuminancePicker(this);
    m_strip->setObjectName(QStringLiteral("LuminancePickerWidget"));
    // Only the width is pinned; the height follows the layout.
    m_strip->setMinimumSize(kStripWidth, 0);
    m_strip->setMaximumSize(kStripWidth, QWIDGETSIZE_MAX);
    layout->addWidget(m_field);
    layout->addWidget(m_strip);
}

// Shows the colour of the stored theme: the solid colour, or the average of the
// background picture.
void ObrSkinPickerWidget::showStoredColour()
{
    MOption *options = MOption::instance();
    const QString type = options->getOption("WindowBGPixmapType", SkinSettings::kThemeGroup).toString();
    // Any other type, including an empty one before the first choice, emits nothing and leaves the
    // field at its default.
    if (type == QLatin1String(SkinSettings::kColorType)) {
        emit PixColor(ThemeConfig::toColor(options->getOption("WindowBGColor", SkinSettings::kThemeGroup)));
    } else if (type == QLatin1String(SkinSettings::kBitmapType)) {
        const QString stored = options->getOption("WindowBGPixmap", SkinSettings::kThemeGroup).toString();
        const QImage picture(MProgramDir::resolve(stored));
        // A picture that fails to load emits nothing.
        if (!picture.isNull())
            emit PixColor(averageColor(picture));
    }
}

void ObrSkinPickerWidget::onCurrentColorChanged(QColor c)
{
    MOption *options = MOption::instance();
    // Every setting is written before the theme is applied and the stylesheet rebuilt.
    options->setOption(c, "WindowBGColor", SkinSettings::kThemeGroup);
    options->setOption(QString::fromLatin1(SkinSettings::kColorType), "WindowBGPixmapType",
                       SkinSettings::kThemeGroup);
    // For a solid colour, the average is the colour itself.
    SkinSettings::writeAverageColor(c);
    applyThemeToAll();
    rebuildStyleSheet();
}
