#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>

class VyxImage;

// The pixel work between sources, compositions and the encoder: colour conversion
// with libyuv (single-threaded SIMD routines, where Qt would hand large images to
// its thread pool) and scaling with OpenCV, straight on the images' own rows.
// Compositions work in 32-bit pixels (RGB32 or premultiplied ARGB32), because
// drawing 32-bit pictures onto a 32-bit frame is a plain copy; the encoder gets
// each distinct composed frame converted once, straight to I420.
class VyxFrameConverter
{
public:
    // True for the 32-bit formats libyuv reads as ARGB (B, G, R, A in memory).
    static bool isArgbLayout(QImage::Format format);

    // The image in a 32-bit format a composition draws without converting: 32-bit
    // images are returned as they are (shared), RGB888 is converted once here.
    static QImage toRgb32(const QImage &image);

    // A 32-bit image scaled to size on the caller's thread (nearest pixels within
    // 2 % of its size, area averaging when it shrinks to half or less, linear
    // otherwise); the image itself when it already has that size. Other formats
    // are converted first.
    static QImage scaled(const QImage &image, const QSize &size);

    // Draws an opaque image scaled to target straight into frame's pixels (both
    // 32-bit), without a scaled copy; the same result as drawing the scaled image
    // there. False, with the frame untouched, for an image with an alpha channel
    // or a target not wholly inside the frame: those are painted.
    static bool scaleInto(const QImage &image, QImage &frame, const QRect &target);

    // The frame as tightly packed I420 planes of size (both sides even), scaled in
    // the same pass when the frame's size differs. The result is a new buffer owned
    // by out, format VyxImage::kFormatI420. False for a frame it cannot take.
    static bool toI420(const QImage &frame, const QSize &size, VyxImage *out);

    // Scales tightly packed I420 planes (even sides) to size (even sides).
    static bool scaleI420(const uint8_t *source, const QSize &sourceSize, uint8_t *target,
                          const QSize &targetSize);

    // Bytes of tightly packed I420 planes of that size.
    static int i420Bytes(const QSize &size);
};
