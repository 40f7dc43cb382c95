// The content of the skin changer window: picture and colour pages, transparency sliders.
#include "MSkinChanger.h"

#include "AppStyleSheet.h"
#include "KytTabBar.h"
#include "MOption.h"
#include "MProgramDir.h"
#include "ObrSkinDialog.h"
#include "ObrSkinPickerWidget.h"
#include "ObrSkinWidget.h"
#include "SkinSettings.h"
#include "ThemeRegistry.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QSize kFormSize(475, 276);
// The sliders run over 205 steps: below 50 the windows would all but vanish.
const int kMinTransparency = 50;
const int kMaxTransparency = 255;
const int kSliderRowSpacing = 16;
// Under the rows' 6 px of the original layout, taller Linux fonts (WenQuanYi,
// DejaVu) pushed the last slider row out of the window's fixed 380 px; 2 px keeps
// both rows and the whole 255 px picture page inside it.
const int kSliderRowBottomMargin = 2;
// Each slider row starts and ends with a fixed 5 px spacer.
const QSize kRowEdgeSpacer(5, 20);
const QSize kBottomSpacer(20, 5);
// The own background is laid out for the main window's largest screen.
const QSize kOwnBackgroundSize(1366, 768);
const char kMainWindowName[] = "VyxMainWindow";

QString transparencyText(int v)
{
    // percent = |v - 255| / 205 * 100, so a higher slider means a lower percentage. Examples: v =
    // 255 gives 0.00%, v = 50 gives 100.00%, and v = 152 gives 103 / 205 * 100 = 50.24%.
    const double percent = double(qAbs(v - kMaxTransparency)) / (kMaxTransparency - kMinTransparency) * 100.0;
    return QString::number(percent, 'f', 2) + QLatin1Char('%');
}

QSpacerItem *rowEdgeSpacer()
{
    // A new item on every call, because each layout takes ownership of the items added to it.
    return new QSpacerItem(kRowEdgeSpacer.width(), kRowEdgeSpacer.height(), QSizePolicy::Fixed,
                           QSizePolicy::Minimum);
}

// The last widget of the application with the main window's object name.
QWidget *findMainWindow()
{
    QWidget *found = nullptr;
    for (QWidget *widget : QApplication::allWidgets()) {
        // Every widget is checked and the last match wins. The result is null when nothing has the
        // name.
        if (widget->objectName() == QLatin1String(kMainWindowName))
            found = widget;
    }
    return found;
}
}  // namespace

MSkinChanger::MSkinChanger(QWidget *parent)
    : QWidget(parent), m_tabBar(nullptr), m_stack(nullptr), m_aeroSlider(nullptr), m_widgetSlider(nullptr),
      m_aeroLabel(nullptr), m_widgetLabel(nullptr), m_picturePage(nullptr), m_colourPage(nullptr)
{
    // Runs first, because the pages, connections and slider setup below need the tab bar, stack,
    // sliders and labels it creates.
    buildForm();
    m_picturePage = new ObrSkinWidget(this);
    m_colourPage = new ObrSkinPickerWidget(this);

    // The picture page's choice passes through onCurrentPixmap, which stores it before passing it
    // on. currentColor then feeds the colour page.
    connect(m_picturePage, &ObrSkinWidget::currentPixmap, this, &MSkinChanger::onCurrentPixmap);
    connect(this, &MSkinChanger::currentColor, m_colourPage, &ObrSkinPickerWidget::PixColor);
    connect(m_picturePage, &ObrSkinWidget::definePixmapResult, this, &MSkinChanger::onDefinePixmap);

    m_tabBar->addTab(tr("picture"));
    m_tabBar->addTab(tr("color"));
    // Tabs and pages are added in the same order, so tab index equals stack index: 0 is the
    // picture page and 1 is the colour page.
    m_stack->addWidget(m_picturePage);
    m_stack->addWidget(m_colourPage);
    connect(m_tabBar, &KytTabBar::currentChanged, m_stack, &QStackedWidget::setCurrentIndex);

    connect(m_aeroSlider, &QSlider::valueChanged, this, &MSkinChanger::onAeroTransparentValueChanged);
    connect(m_widgetSlider, &QSlider::valueChanged, this, &MSkinChanger::onWidgetTransparentValueChanged);
    // Set after the connections: a stored value other than 50 runs both slots once.
    MOption *options = MOption::instance();
    // QSlider clamps to 50..255. A missing key reads as 0, and any stored value of 50 or less
    // leaves the slider at 50, so no slot runs and the labels keep the text from buildForm.
    m_aeroSlider->setValue(options->getOption("AeroTransparent", SkinSettings::kThemeGroup).toInt());
    m_widgetSlider->setValue(options->getOption("WidgetTransparent", SkinSettings::kThemeGroup).toInt());
}

MSkinChanger::~MSkinChanger() = default;

void MSkinChanger::fitTabBarHeight(int heightPx)
{
    const int textHeight = m_tabBar->fontMetrics().height();
    // Splits the spare height evenly above and below the text, never below zero. For example,
    // heightPx 30 with a 17 px font gives (30 - 17) / 2 = 6.
    m_tabBar->setVerticalPadding(qMax(0, (heightPx - textHeight) / 2));
}

ObrSkinDialog *MSkinChanger::ownBackgroundDialog() const
{
    // Null until openOwnBackgroundDialog first creates the dialog.
    return m_ownBackgroundDialog.data();
}

void MSkinChanger::buildForm()
{
    setObjectName(QStringLiteral("MSkinChanger"));
    resize(kFormSize);
    setWindowTitle(QStringLiteral("Form"));
    // This column must be this widget's layout before addSliderRow runs, because each row is
    // appended to layout(). The final order is tab bar, pages, the two slider rows and the bottom
    // spacer.
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_tabBar = new KytTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("tabBar"));
    column->addWidget(m_tabBar);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    column->addWidget(m_stack);
    m_aeroSlider = addSliderRow("horizontalLayout_2", "label", tr("磨玻璃透明度"), "areoTransparent", "areoLabel",
                                QStringLiteral("50%"), &m_aeroLabel);
    m_widgetSlider = addSliderRow("horizontalLayout_3", "label_2", tr("窗体透明度  "), "widgetTransparent",
                                  "widgetLabel", QStringLiteral("30%"), &m_widgetLabel);
    column->addItem(new QSpacerItem(kBottomSpacer.width(), kBottomSpacer.height(), QSizePolicy::Minimum,
                                    QSizePolicy::Fixed));
}

QSlider *MSkinChanger::addSliderRow(const char *rowName, const char *captionName, const QString &caption,
                                    const char *sliderName, const char *valueName, const QString &initialValue,
                                    QLabel **valueLabel)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(rowName));
    row->setSpacing(kSliderRowSpacing);
    // A margin of -1 keeps the style's default on the left, top and right; only the bottom is
    // fixed.
    row->setContentsMargins(-1, -1, -1, kSliderRowBottomMargin);
    auto *label = new QLabel(caption, this);
    label->setObjectName(QLatin1String(captionName));
    auto *slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QLatin1String(sliderName));
    slider->setMinimum(kMinTransparency);
    slider->setMaximum(kMaxTransparency);
    *valueLabel = new QLabel(initialValue, this);
    (*valueLabel)->setObjectName(QLatin1String(valueName));
    row->addItem(rowEdgeSpacer());
    row->addWidget(label);
    row->addWidget(slider);
    row->addWidget(*valueLabel);
    row->addItem(rowEdgeSpacer());
    // The cast relies on buildForm having installed a QVBoxLayout on this widget first.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    return slider;
}

void MSkinChanger::onAeroTransparentValueChanged(int v)
{
    m_aeroLabel->setText(transparencyText(v));
    // Stored before applyThemeToAll, because reloadTheme reads AeroTransparent back from MOption
    // to set the background alpha.
    MOption::instance()->setOption(v, "AeroTransparent", SkinSettings::kThemeGroup);
    applyThemeToAll();
    // The stylesheet takes this value as the alpha of its menu and table colours.
    rebuildStyleSheet();
}

void MSkinChanger::onWidgetTransparentValueChanged(int v)
{
    m_widgetLabel->setText(transparencyText(v));
    MOption::instance()->setOption(v, "WidgetTransparent", SkinSettings::kThemeGroup);
    // Same order as above, but this value does not feed the stylesheet, so it is not rebuilt.
    applyThemeToAll();
}

void MSkinChanger::onCurrentPixmap(QString fileName, QPixmap pix, QColor averageColor)
{
    MOption *options = MOption::instance();
    // All three settings are written before applyThemeToAll, so every window rereads the new
    // background. The stylesheet is rebuilt last, after the signals.
    options->setOption(MProgramDir::toStored(fileName), "WindowBGPixmap", SkinSettings::kThemeGroup);
    options->setOption(QString::fromLatin1(SkinSettings::kBitmapType), "WindowBGPixmapType",
                       SkinSettings::kThemeGroup);
    SkinSettings::writeAverageColor(averageColor);
    applyThemeToAll();
    emit currentPixmap(fileName, pix, averageColor);
    // Moves the colour page to the picture's average colour.
    emit currentColor(averageColor);
    rebuildStyleSheet();
}

void MSkinChanger::onDefinePixmap()
{
    // Grabbed before any dialog opens, so no dialog is part of the picture.
    QWidget *mainWindow = findMainWindow();
    // A null picture when no widget carries the main window's name.
    const QPixmap mainWindowPicture = mainWindow != nullptr ? mainWindow->grab() : QPixmap();
    const QString fileName =
        QFileDialog::getOpenFileName(this, tr("Open File"), QString(), tr("Images (*.png *.bmp *.jpg)"));
    // A cancelled file dialog changes nothing.
    if (fileName.isEmpty())
        return;
    // Stretched to 1366x768 regardless of the file's proportions.
    const QImage background =
        QImage(fileName).scaled(kOwnBackgroundSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    openOwnBackgroundDialog(mainWindowPicture, background);
}

void MSkinChanger::openOwnBackgroundDialog(const QPixmap &mainWindowPicture, const QImage &background)
{
    // A single dialog is reused. Only the first call creates it and connects sigSavePix, so the
    // picture page is never connected twice. Later calls just hand over the new images.
    if (m_ownBackgroundDialog.isNull()) {
        // With no parent, the dialog is a top-level window and is not deleted along with this
        // widget through Qt parenting.
        m_ownBackgroundDialog = new ObrSkinDialog(mainWindowPicture, background, nullptr);
        connect(m_ownBackgroundDialog.data(), &ObrSkinDialog::sigSavePix, m_picturePage, &ObrSkinWidget::onSavePix);
    } else {
        m_ownBackgroundDialog->setImages(mainWindowPicture, background);
    }
    m_ownBackgroundDialog->showFullScreen();
}
