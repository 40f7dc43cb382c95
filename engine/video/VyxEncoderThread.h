#pragma once

#include "VyxThread.h"

#include <QSize>

#include <opencv2/core.hpp>

class VyxImage;
class VyxX264Encoder;

// The video frame interval in milliseconds from the encoder's frame rate setting:
// 1000 / fps, or 40 when the rate is below 1.
float videoInterval();

// Takes the frames the image-capture thread has paired with placeholders, converts
// each to I420 and encodes it; every picture fills the oldest video placeholder
// that is not ready yet, so one lost frame never holds the queue for good.
class VyxEncoderThread : public VyxThread
{
    Q_OBJECT

public:
    explicit VyxEncoderThread(QObject *parent = nullptr);
    ~VyxEncoderThread() override;

    // GUI thread, before any pipeline thread starts: opens the encoder (storing the
    // stream headers and queueing the SEI packet) and sets the clock's video
    // interval. Returns the encoder's result, 0 on success and -1 when x264 could
    // not be opened, so the start of publishing can report it.
    int init();
    // Closes the encoder; after the thread has ended.
    void fini();

    VyxX264Encoder *encoder() const { return m_encoder; }

    // Converts and encodes one frame; the frame stays the caller's. A frame of
    // another size than the encoder's is scaled to it. Returns the encoder's
    // result, or -1 when the frame is not usable or no encoder is open.
    int encodeFrame(const VyxImage *frame);

    // Converts a composed frame (RGB rows padded to 4 bytes) to tightly packed I420
    // planes. False when the frame does not hold all its rows or OpenCV refuses it
    // (odd sizes); OpenCV's exceptions never leave this function.
    static bool toI420(const VyxImage &frame, cv::Mat &i420);

    // Scales an I420 picture (even sides, as toI420 makes it) to size (even sides).
    static bool scaleI420(const cv::Mat &i420, const QSize &size, cv::Mat &scaled);

protected:
    void run() override;

private:
    VyxX264Encoder *m_encoder = nullptr;
    // The I420 target, reused from frame to frame (same size while the encoder is open).
    cv::Mat m_i420;
    cv::Mat m_scaledI420;  // the encoder-sized picture when the frame's size differs
    QSize m_warnedSourceSize;  // the last frame size that was logged as scaled
};
