// A copy of a picture with its alpha scaled.
#include "PixmapWithAlpha.h"

#include <QImage>
#include <QPainter>

QPixmap pixmapWithAlpha(const QPixmap &pixmap, int alpha)
{
    if (pixmap.isNull())
        return QPixmap();
    // An opaque picture (RGB32) has no alpha channel to scale: painting into it
    // would only darken it. Work in a format with alpha so it fades instead.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage copy = image;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, copy);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(image.rect(), QColor(0, 0, 0, qBound(0, alpha, 255)));
    painter.end();
    return QPixmap::fromImage(image);
}
