#pragma once

#include "VyxThread.h"

#include <QSize>

#include <atomic>
#include <cstdint>

#include <opencv2/core.hpp>

class VyxImage;
class VyxX264Encoder;

// The video frame interval in milliseconds from the encoder's frame rate setting:
// 1000 / fps, or 40 when the rate is below 1.
float videoInterval();

// Takes the frames the image-capture thread has paired with placeholders (already
// I420) and encodes them; every picture fills the oldest video placeholder that is
// not ready yet, so one lost frame never holds the queue for good. An encoder that
// has fallen behind catches up: of a batch whose placeholders are already late
// only the newest frame is encoded, and the others' placeholders leave the queue.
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

    // Encodes one frame (I420, or composed RGB rows padded to 4 bytes, which are
    // converted); the frame stays the caller's. A frame of another size than the
    // encoder's is scaled to it. Returns the encoder's result, or -1 when the frame
    // is not usable or no encoder is open.
    int encodeFrame(const VyxImage *frame);

    // Encodes one batch taken from the image-capture thread, as the thread's loop
    // does: late frames but the newest are skipped first. Deletes every frame.
    void encodeBatch(QList<VyxImage *> frames);

    // Frames skipped to catch up since the encoder was opened (the status line
    // shows them). Any thread.
    int64_t skippedFrames() const { return m_skippedFrames.load(); }
    // A placeholder whose moment lies this far in the past when its frame reaches
    // the encoder is late: normally frames arrive 50 to 150 ms after their moment,
    // and beyond half a second the viewer is better served by the newest picture
    // than by a backlog encoded one by one.
    static const int64_t kLateUs = 500000;

    // Converts a composed frame (RGB rows padded to 4 bytes) to tightly packed I420
    // planes. False when the frame does not hold all its rows or OpenCV refuses it
    // (odd sizes); OpenCV's exceptions never leave this function.
    static bool toI420(const VyxImage &frame, cv::Mat &i420);

    // Scales an I420 picture (even sides, as toI420 makes it) to size (even sides).
    static bool scaleI420(const cv::Mat &i420, const QSize &size, cv::Mat &scaled);

protected:
    void run() override;

private:
    // Deletes the late frames of a batch but its newest and removes their
    // placeholders from the queue; counts them.
    void skipLateFrames(QList<VyxImage *> &frames);
    const uint8_t *i420For(const VyxImage *frame, const QSize &size);

    VyxX264Encoder *m_encoder = nullptr;
    // The I420 target, reused from frame to frame (same size while the encoder is open).
    cv::Mat m_i420;
    cv::Mat m_scaledI420;  // the encoder-sized picture when the frame's size differs
    QSize m_warnedSourceSize;  // the last frame size that was logged as scaled
    std::atomic<int64_t> m_skippedFrames{0};
    bool m_catchingUp = false;  // logged once per stretch of skipping
};
