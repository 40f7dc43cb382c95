// The average colour of a background picture.
#include "AverageColor.h"

#include <QImage>
#include <QPixmap>

QColor averageColor(const QImage &image)
{
    // Multiplied as 64-bit, so a huge width times height cannot overflow int.
    const qint64 pixelCount = qint64(image.width()) * image.height();
    if (pixelCount <= 0)
        return QColor(0, 0, 0, 255);
    // In RGB32 each pixel is one 32-bit QRgb, so each scan line can be read as an array of QRgb.
    // Alpha is ignored.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 red = 0, green = 0, blue = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            red += qRed(row[x]);
            green += qGreen(row[x]);
            blue += qBlue(row[x]);
        }
    }
    // Example: two pixels with red 255 and 0 give 255 / 2 = 127.
    return QColor(int(red / pixelCount), int(green / pixelCount), int(blue / pixelCount), 255);
}

QColor averageColor(const QPixmap &picture)
{
    return averageColor(picture.toImage());
}
