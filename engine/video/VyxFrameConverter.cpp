#include "VyxFrameConverter.h"

#include "VyxImage.h"

#include <libyuv.h>

namespace {
// Area filtering: the best looking of libyuv's filters when shrinking (a screen
// area drawn into a smaller item), and bilinear when enlarging.
const libyuv::FilterMode kScaleFilter = libyuv::kFilterBox;

bool evenSize(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && size.width() % 2 == 0 && size.height() % 2 == 0;
}
}

bool VyxFrameConverter::isArgbLayout(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

QImage VyxFrameConverter::toRgb32(const QImage &image)
{
    if (image.isNull() || isArgbLayout(image.format()))
        return image;
    if (image.format() != QImage::Format_RGB888)
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage converted(image.size(), QImage::Format_RGB32);
    if (converted.isNull())
        return QImage();
    // libyuv's "RAW" is R, G, B in memory: QImage's RGB888.
    libyuv::RAWToARGB(image.constBits(), image.bytesPerLine(), converted.bits(), converted.bytesPerLine(),
                      image.width(), image.height());
    return converted;
}

QImage VyxFrameConverter::scaled(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    const QImage source = toRgb32(image);
    if (source.size() == size)
        return source;
    QImage target(size, source.format());
    if (target.isNull())
        return QImage();
    libyuv::ARGBScale(source.constBits(), source.bytesPerLine(), source.width(), source.height(), target.bits(),
                      target.bytesPerLine(), size.width(), size.height(), kScaleFilter);
    return target;
}

int VyxFrameConverter::i420Bytes(const QSize &size)
{
    return size.width() * size.height() * 3 / 2;
}

bool VyxFrameConverter::toI420(const QImage &frame, const QSize &size, VyxImage *out)
{
    if (frame.isNull() || !evenSize(size))
        return false;
    const QImage source = frame.size() == size ? toRgb32(frame) : scaled(frame, size);
    if (source.isNull())
        return false;
    const int width = size.width();
    const int height = size.height();
    out->allocate(i420Bytes(size));
    if (out->data == nullptr)
        return false;
    uint8_t *y = out->data;
    uint8_t *u = y + width * height;
    uint8_t *v = u + (width / 2) * (height / 2);
    libyuv::ARGBToI420(source.constBits(), source.bytesPerLine(), y, width, u, width / 2, v, width / 2, width,
                       height);
    out->width = width;
    out->height = height;
    out->format = VyxImage::kFormatI420;
    return true;
}

bool VyxFrameConverter::scaleI420(const uint8_t *source, const QSize &sourceSize, uint8_t *target,
                                  const QSize &targetSize)
{
    if (source == nullptr || target == nullptr || !evenSize(sourceSize) || !evenSize(targetSize))
        return false;
    const int sw = sourceSize.width();
    const int sh = sourceSize.height();
    const int tw = targetSize.width();
    const int th = targetSize.height();
    const uint8_t *su = source + sw * sh;
    const uint8_t *sv = su + (sw / 2) * (sh / 2);
    uint8_t *tu = target + tw * th;
    uint8_t *tv = tu + (tw / 2) * (th / 2);
    return libyuv::I420Scale(source, sw, su, sw / 2, sv, sw / 2, sw, sh, target, tw, tu, tw / 2, tv, tw / 2, tw,
                             th, kScaleFilter)
        == 0;
}
