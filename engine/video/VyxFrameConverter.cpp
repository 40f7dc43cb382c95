#include "VyxFrameConverter.h"

#include "VyxImage.h"

#include "VyxLog.h"

#include <libyuv.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {
bool evenSize(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && size.width() % 2 == 0 && size.height() % 2 == 0;
}

// Area averaging only where a picture shrinks to about half or less on a side (a
// thumbnail): there linear filtering would skip source pixels. Nearer to 1 (the
// preview) linear filtering looks the same and costs a fraction.
const double kAreaFilterMaxScale = 0.5;
// Within this of 1 on both sides (a screen area placed by hand, a few pixels off
// its item) every pixel is taken from its nearest source pixel: text stays as
// sharp as on the screen, where linear filtering would blur wide bands of it, and
// it costs a quarter of linear filtering.
const double kNearestMaxDeviation = 0.02;

bool nearOne(double scale)
{
    return std::abs(scale - 1.0) <= kNearestMaxDeviation;
}

// A rescale is a few milliseconds of work at most; OpenCV's worker pool would wake
// all its threads for each one and spend more CPU on the hand-offs than on the
// pixels. Every OpenCV call of the process runs on its caller's thread (the
// setting is process-wide; none of our OpenCV work is large enough to gain).
void runOpenCvOnCallerThreads()
{
    static const bool once = [] {
        cv::setNumThreads(1);
        return true;
    }();
    Q_UNUSED(once);
}

// A large shrink averages whole cells of k x k pixels first (OpenCV's fast path
// for a whole factor, which reads each pixel once), then filters the rest of the
// way, which is then near 1, linearly: the general area filter for an uneven
// factor costs several times more for the same look.
void shrinkByArea(const cv::Mat &source, cv::Mat &target)
{
    const int factor = std::min(source.cols / target.cols, source.rows / target.rows);
    if (factor < 2) {
        cv::resize(source, target, target.size(), 0, 0, cv::INTER_AREA);
        return;
    }
    cv::Mat averaged;
    cv::resize(source, averaged, cv::Size(), 1.0 / factor, 1.0 / factor, cv::INTER_AREA);
    if (averaged.size() == target.size())
        averaged.copyTo(target);
    else
        cv::resize(averaged, target, target.size(), 0, 0, cv::INTER_LINEAR);
}

// Scaling stays with OpenCV: libyuv's filtered scalers round every sample down
// (a white picture comes out 253, 253, 253), OpenCV's keep flat colours exact.
// target keeps its own memory (it may be a window into a larger picture).
bool resizePlane(const cv::Mat &source, cv::Mat &target)
{
    runOpenCvOnCallerThreads();
    const double scaleX = double(target.cols) / source.cols;
    const double scaleY = double(target.rows) / source.rows;
    try {
        if (source.size() == target.size())
            source.copyTo(target);
        else if (nearOne(scaleX) && nearOne(scaleY))
            cv::resize(source, target, target.size(), 0, 0, cv::INTER_NEAREST);
        else if (std::min(scaleX, scaleY) <= kAreaFilterMaxScale)
            shrinkByArea(source, target);
        else
            cv::resize(source, target, target.size(), 0, 0, cv::INTER_LINEAR);
    } catch (const cv::Exception &e) {
        VYX_ERROR("picture scaling failed: %s", e.what());
        return false;
    }
    return true;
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
    const cv::Mat from(source.height(), source.width(), CV_8UC4, const_cast<uchar *>(source.constBits()),
                       size_t(source.bytesPerLine()));
    cv::Mat to(target.height(), target.width(), CV_8UC4, target.bits(), size_t(target.bytesPerLine()));
    return resizePlane(from, to) ? target : QImage();
}

bool VyxFrameConverter::scaleInto(const QImage &image, QImage &frame, const QRect &target)
{
    if (image.isNull() || image.hasAlphaChannel() || !isArgbLayout(frame.format()) || target.isEmpty()
        || !frame.rect().contains(target))
        return false;
    const QImage source = toRgb32(image);
    if (source.isNull() || !isArgbLayout(source.format()))
        return false;
    const cv::Mat from(source.height(), source.width(), CV_8UC4, const_cast<uchar *>(source.constBits()),
                       size_t(source.bytesPerLine()));
    // A window onto the frame's pixels at the target: written in place.
    cv::Mat to(target.height(), target.width(), CV_8UC4,
               frame.bits() + qsizetype(target.top()) * frame.bytesPerLine() + target.left() * 4,
               size_t(frame.bytesPerLine()));
    return resizePlane(from, to);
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
    // Each of the three planes on its own.
    const cv::Mat sourceY(sh, sw, CV_8UC1, const_cast<uint8_t *>(source));
    cv::Mat targetY(th, tw, CV_8UC1, target);
    if (!resizePlane(sourceY, targetY))
        return false;
    for (int plane = 0; plane < 2; ++plane) {
        const cv::Mat from(sh / 2, sw / 2, CV_8UC1, const_cast<uint8_t *>(source) + sw * sh + plane * (sw / 2) * (sh / 2));
        cv::Mat to(th / 2, tw / 2, CV_8UC1, target + tw * th + plane * (tw / 2) * (th / 2));
        if (!resizePlane(from, to))
            return false;
    }
    return true;
}
