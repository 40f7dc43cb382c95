// The skin changer's pictures, painted from gradients and shapes only so the
// output is the same on every machine.

#include "SkinPictures.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

// The backgrounds are painted at the size the own-background flow scales to.
const int kBackgroundWidth = 1366;
const int kBackgroundHeight = 768;
// History thumbnails are 60 px squares; the delete mark sits in their corner.
const int kThumbnailSize = 60;
const int kDeleteSize = 16;

struct BackgroundLook
{
    QColor top;
    QColor bottom;
    QColor glow;      // a soft light in one corner
    QPointF glowAt;   // as fractions of the picture
    QColor wave;      // translucent bands across the lower half
};

// Four moods with clearly different average colours: sky, dusk, forest, ink.
const BackgroundLook kLooks[4] = {
    {QColor(36, 120, 196), QColor(120, 196, 236), QColor(255, 255, 255, 120), {0.8, 0.15}, QColor(255, 255, 255, 40)},
    {QColor(92, 44, 120), QColor(236, 120, 96), QColor(255, 210, 140, 140), {0.25, 0.8}, QColor(255, 240, 220, 36)},
    {QColor(20, 84, 60), QColor(120, 176, 96), QColor(230, 255, 200, 110), {0.15, 0.2}, QColor(255, 255, 255, 30)},
    {QColor(28, 32, 44), QColor(70, 86, 110), QColor(120, 180, 255, 90), {0.7, 0.7}, QColor(160, 200, 255, 28)},
};

QImage background(const BackgroundLook &look)
{
    QImage image(kBackgroundWidth, kBackgroundHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, kBackgroundWidth * 0.3, kBackgroundHeight);
    sky.setColorAt(0, look.top);
    sky.setColorAt(1, look.bottom);
    painter.fillRect(image.rect(), sky);

    const QPointF centre(look.glowAt.x() * kBackgroundWidth, look.glowAt.y() * kBackgroundHeight);
    QRadialGradient glow(centre, kBackgroundHeight * 0.7);
    glow.setColorAt(0, look.glow);
    glow.setColorAt(1, QColor(look.glow.red(), look.glow.green(), look.glow.blue(), 0));
    painter.fillRect(image.rect(), glow);

    painter.setPen(Qt::NoPen);
    painter.setBrush(look.wave);
    for (int band = 0; band < 3; ++band) {
        const qreal base = kBackgroundHeight * (0.55 + 0.12 * band);
        QPainterPath wave;
        wave.moveTo(0, base);
        wave.cubicTo(kBackgroundWidth * 0.3, base - 90, kBackgroundWidth * 0.6, base + 90, kBackgroundWidth,
                     base - 30);
        wave.lineTo(kBackgroundWidth, kBackgroundHeight);
        wave.lineTo(0, kBackgroundHeight);
        wave.closeSubpath();
        painter.drawPath(wave);
    }
    return image;
}

QImage squareCanvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A dashed rounded square with a plus: "make a background of your own".
QImage addPicture()
{
    QImage image = squareCanvas(kThumbnailSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(242, 246, 250));
    painter.setPen(QPen(QColor(150, 170, 190), 1.5, Qt::DashLine));
    painter.drawRoundedRect(QRectF(2, 2, kThumbnailSize - 4, kThumbnailSize - 4), 4, 4);
    QPen plus(QColor(6, 140, 200), 3);
    plus.setCapStyle(Qt::RoundCap);
    painter.setPen(plus);
    const qreal mid = kThumbnailSize / 2.0;
    painter.drawLine(QPointF(mid, mid - 12), QPointF(mid, mid + 12));
    painter.drawLine(QPointF(mid - 12, mid), QPointF(mid + 12, mid));
    return image;
}

// An empty history place: a faint tile on the window's white body.
QImage emptyPlacePicture()
{
    QImage image = squareCanvas(kThumbnailSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(214, 222, 230), 1));
    painter.setBrush(QColor(236, 240, 244));
    painter.drawRoundedRect(QRectF(1.5, 1.5, kThumbnailSize - 3, kThumbnailSize - 3), 3, 3);
    return image;
}

// The delete mark: a white cross on a red dot.
QImage deletePicture()
{
    QImage image = squareCanvas(kDeleteSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 64, 64));
    painter.drawEllipse(QRectF(1, 1, kDeleteSize - 2, kDeleteSize - 2));
    QPen cross(Qt::white, 1.6);
    cross.setCapStyle(Qt::RoundCap);
    painter.setPen(cross);
    painter.drawLine(QPointF(5, 5), QPointF(kDeleteSize - 5, kDeleteSize - 5));
    painter.drawLine(QPointF(kDeleteSize - 5, 5), QPointF(5, kDeleteSize - 5));
    return image;
}

}  // namespace

QList<SkinPicture> skinPictures(const QString &themeDir, const QString &imagesDir)
{
    const QString recommended = QDir::cleanPath(themeDir + QStringLiteral("/../saved/recommand"));
    if (!QDir().mkpath(recommended)) {
        std::fprintf(stderr, "ostro_resgen: cannot create %s\n", qPrintable(recommended));
        return {};
    }
    QList<SkinPicture> pictures;
    for (int i = 0; i < 4; ++i)
        pictures.append({recommended, QStringLiteral("bg%1.png").arg(i + 1), background(kLooks[i])});
    pictures.append({imagesDir, QStringLiteral("add.png"), addPicture()});
    pictures.append({imagesDir, QStringLiteral("skinHistoryImage.png"), emptyPlacePicture()});
    pictures.append({imagesDir, QStringLiteral("close.png"), deletePicture()});
    return pictures;
}
