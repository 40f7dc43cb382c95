// The own-background dialog: places a chosen picture as the windows' background.
#include "ObrSkinDialog.h"

#include "AverageColor.h"
#include "MOption.h"
#include "MProgramDir.h"
#include "QKSkinSimulationWidget.h"
#include "SkinSettings.h"
#include "ThemeRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>

namespace {
// The dialog's starting size; the full-screen window replaces it once shown.
const QSize kFormSize(400, 300);
// How far, in pixels, the fades reach past the picture's right and bottom edges.
const int kFadeOverhang = 10;
// The veil over the whole picture and the fade's alpha ramp.
const int kVeilAlpha = 100;
// Gradient stops for the right and bottom fades: the alpha climbs from almost clear at the start
// of the picture's last quarter to fully opaque at 80% of the ramp. For a 400 px wide picture the
// ramp runs from x 300 to 410, so it is opaque from x 388 on.
const struct
{
    qreal stop;
    int alpha;
} kFadeStops[] = {{0.0, 5}, {0.1, 20}, {0.2, 100}, {0.8, 255}, {1.0, 255}};

// Appended directly to the program folder path, so it carries its own leading slash; the time
// stamp makes sorted names oldest first.
const char kSavedFolder[] = "/theme/saved/";
const char kTimeFormat[] = "yyyyMMddHHmmss";
// Bounds the search for a free name; a day of saves within one second is not real.
const int kMaxSecondsAhead = 24 * 60 * 60;

// Takes the colour by value, so the caller's colour keeps its alpha.
QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}
}  // namespace

ObrSkinDialog::ObrSkinDialog(const QPixmap &mainWindowPicture, const QImage &background, QWidget *parent)
    : QDialog(parent), m_preview(nullptr), m_averageRed(0), m_averageGreen(0), m_averageBlue(0),
      m_fadeOverhang(kFadeOverhang)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ObrSkinDialog"));
    resize(kFormSize);
    setWindowTitle(QStringLiteral("Dialog"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_preview = new QKSkinSimulationWidget(this);
    connect(m_preview, &QKSkinSimulationWidget::sigSave, this, &ObrSkinDialog::onSave);
    connect(m_preview, &QKSkinSimulationWidget::sigCancel, this, &ObrSkinDialog::onCancel);
    // The preview must exist before this call, since setImages hands it the main window picture.
    setImages(mainWindowPicture, background);
}

ObrSkinDialog::~ObrSkinDialog() = default;

void ObrSkinDialog::setImages(const QPixmap &mainWindowPicture, const QImage &background)
{
    m_background = background;
    // Stored as three channels; backgroundAverage rebuilds them as an opaque colour for painting
    // and for the saved entry.
    const QColor average = averageColor(background);
    m_averageRed = average.red();
    m_averageGreen = average.green();
    m_averageBlue = average.blue();
    m_preview->setImage(mainWindowPicture.toImage());
    update();
}

void ObrSkinDialog::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // With no picture nothing is painted beyond the dialog's own background.
    if (m_background.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor average = backgroundAverage();
    const int w = m_background.width();
    const int h = m_background.height();
    // The order matters: the picture, then the whole-picture veil at alpha 100, then the fades,
    // then the opaque fill, which covers the part of the fades that reaches past the picture.
    painter.drawImage(0, 0, m_background);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(average, kVeilAlpha));
    painter.drawRect(0, 0, w, h);
    paintFades(painter, average);
    // Beyond the picture the screen shows its opaque average colour.
    painter.setPen(average);
    painter.setBrush(average);
    // For a 1920x1080 dialog and a 1600x900 picture, this fills x 1600 to 1919 over rows 0 to 899,
    // and the next line fills rows 900 to 1079 across the full width.
    painter.drawRect(QRect(QPoint(w, 0), QPoint(width() - 1, h - 1)));
    painter.drawRect(QRect(QPoint(0, h), QPoint(width() - 1, height() - 1)));
}

// The picture's right and bottom quarters fade into its average colour.
void ObrSkinDialog::paintFades(QPainter &painter, const QColor &average) const
{
    const int w = m_background.width();
    const int h = m_background.height();
    // Integer division: for w 401 the fade starts at x 300, not 300.75.
    QLinearGradient right(3 * (w / 4), 0, w + m_fadeOverhang, 0);
    QLinearGradient bottom(0, 3 * (h / 4), 0, h + m_fadeOverhang);
    for (const auto &stop : kFadeStops) {
        right.setColorAt(stop.stop, withAlpha(average, stop.alpha));
        bottom.setColorAt(stop.stop, withAlpha(average, stop.alpha));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(right);
    painter.drawRect(3 * (w / 4), 0, w / 4 + m_fadeOverhang, h);
    painter.setBrush(bottom);
    // The width of twice the picture reaches past its right edge; the opaque fill drawn later
    // covers whatever lies beyond.
    painter.drawRect(0, 3 * (h / 4), 2 * w, h / 4 + m_fadeOverhang);
}

QString ObrSkinDialog::freeSaveName(const QDateTime &when)
{
    const QString folder = MProgramDir::path();
    QString name;
    // Tries at most 86401 seconds; if every name is taken, the last one tried is returned even
    // though that file exists.
    for (int ahead = 0; ahead <= kMaxSecondsAhead; ++ahead) {
        name = QLatin1String(kSavedFolder) + when.addSecs(ahead).toString(QLatin1String(kTimeFormat))
               + QStringLiteral(".png");
        if (!QFileInfo::exists(folder + name))
            break;
    }
    return name;
}

QPixmap ObrSkinDialog::renderFrom(const QPoint &topLeft)
{
    // The grabbed area runs from the given point to the dialog's bottom-right corner, so its size
    // follows where the preview stands.
    return grab(QRect(topLeft, QPoint(width() - 1, height() - 1)));
}

void ObrSkinDialog::onSave()
{
    // The preview's position is read first, then the preview is hidden so the grab shows only the
    // faded background; it is shown again so the dialog has it when reopened.
    const QPoint at = m_preview->pos();
    m_preview->hide();
    hide();
    const QPixmap saved = renderFrom(at);
    m_preview->show();

    const QString name = freeSaveName(QDateTime::currentDateTime());
    const QString path = MProgramDir::path() + name;
    // Creates theme/saved when it is missing; if that fails, the short-circuit skips the save.
    const bool written = QDir().mkpath(QFileInfo(path).absolutePath()) && saved.save(path, "PNG");
    if (!written) {
        // Nothing changes: no background or history entry may name a file that is not there.
        QMessageBox::warning(nullptr, tr("error"), tr("save pixmap error"), QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    MOption *options = MOption::instance();
    // The stored value is the name relative to the program folder, not the full path.
    options->setOption(name, SkinSettings::kWindowBGPixmapIndex, SkinSettings::kThemeGroupIndex);
    options->setOption(QString::fromLatin1(SkinSettings::kBitmapType), SkinSettings::kWindowBGPixmapTypeIndex,
                       SkinSettings::kThemeGroupIndex);
    applyThemeToAll();
    // Sent only after the settings are written and the theme is applied.
    emit sigSavePix(name, saved, backgroundAverage());
}

void ObrSkinDialog::onCancel()
{
    // Only hides the dialog, so it stays available for the next picture.
    hide();
}
