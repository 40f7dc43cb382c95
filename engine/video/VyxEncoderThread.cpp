/*
 * Encodes video on its own thread. run polls the image-capture thread for batches, skipLateFrames
 * drops all but the newest of the frames already more than kLateUs late, and i420For brings each
 * remaining frame to the encoder's I420 size before it goes to x264 with its pts and placeholder.
 * init comes before the thread starts, and fini after it has ended.
 */
#include "VyxEncoderThread.h"

#include "MOption.h"
#include "VyxAVQueue.h"
#include "VyxContext.h"
#include "VyxFrameConverter.h"
#include "VyxImage.h"
#include "VyxImageCaptureThread.h"
#include "VyxLog.h"
#include "VyxTimestampBulider.h"
#include "VyxX264Encoder.h"

#include <libyuv.h>

namespace {
// Poll step while no frame waits.
const unsigned long kIdleSleepMs = 5;
const int kRgbBytesPerPixel = 3;
}

float videoInterval()
{
    const int fps = MOption::instance()->getOption(QStringLiteral("fps"), QStringLiteral("encoder")).toInt();
    return VyxTimestampBulider::videoIntervalForFps(fps);
}

VyxEncoderThread::VyxEncoderThread(QObject *parent)
    : VyxThread(parent)
{
    setObjectName(QStringLiteral("VyxEncoderThread"));
}

VyxEncoderThread::~VyxEncoderThread()
{
    // Stop and wait before fini, so that the encoder is not deleted while run still encodes.
    stop();
    wait();
    fini();
}

int VyxEncoderThread::init()
{
    fini();
    m_encoder = new VyxX264Encoder;
    m_skippedFrames = 0;
    m_catchingUp = false;
    const int result = m_encoder->init();
    VyxAVQueue *queue = VyxAVQueue::instance();
    queue->timestampBuilder()->setVideoInterval(videoInterval());
    // The builder's interval is in milliseconds and the clock's is in microseconds, so 40 ms
    // becomes 40000 us. Both are set even when the encoder fails to open.
    queue->streamClock()->setFrameIntervalUs(double(queue->timestampBuilder()->videoInterval()) * 1000.0);
    return result;
}

void VyxEncoderThread::fini()
{
    delete m_encoder;
    m_encoder = nullptr;
    m_i420.release();
}

const uint8_t *VyxEncoderThread::i420For(const VyxImage *frame, const QSize &size)
{
    const QSize frameSize(frame->width, frame->height);
    const uint8_t *planes = nullptr;
    if (frame->format == VyxImage::kFormatI420) {
        // An I420 frame is used in place only when its buffer holds all three planes. Any other
        // frame is converted into the reused m_i420.
        if (frame->data == nullptr || frame->dataSize < VyxFrameConverter::i420Bytes(frameSize))
            return nullptr;
        planes = frame->data;
    } else {
        if (frame->dataSize < 1 || !toI420(*frame, m_i420))
            return nullptr;
        planes = m_i420.data;
    }
    if (frameSize == size)
        return planes;
    // A scene composed at another size (its resolution changed while publishing)
    // is scaled, never refused: a refused picture would hold the placeholder, and
    // with it the whole broadcast, for good.
    if (frameSize != m_warnedSourceSize) {
        m_warnedSourceSize = frameSize;
        VYX_WARN("composed frame %dx%d scaled to the encoder's %dx%d", frame->width, frame->height, size.width(),
                 size.height());
    }
    // Example: a 1280x720 frame for a 1920x1080 encoder is scaled into 1620 rows of 1920 bytes.
    m_scaledI420.create(size.height() * 3 / 2, size.width(), CV_8UC1);
    if (!VyxFrameConverter::scaleI420(planes, frameSize, m_scaledI420.data, size))
        return nullptr;
    return m_scaledI420.data;
}

int VyxEncoderThread::encodeFrame(const VyxImage *frame)
{
    if (m_encoder == nullptr || !m_encoder->isOpen())
        return VyxX264Encoder::kEncodeFailed;
    const uint8_t *planes = i420For(frame, m_encoder->size());
    if (planes == nullptr)
        return VyxX264Encoder::kEncodeFailed;
    return m_encoder->encode(planes, frame->pts, frame->opaque);
}

bool VyxEncoderThread::scaleI420(const cv::Mat &i420, const QSize &size, cv::Mat &scaled)
{
    // I420 as OpenCV holds it: one plane of height * 3 / 2 rows.
    const QSize sourceSize(i420.cols, i420.rows * 2 / 3);
    // A height of 1620 rows gives a source height of 1080. Sides under 2 are refused before any
    // buffer is made, and VyxFrameConverter::scaleI420 refuses odd ones.
    if (sourceSize.width() < 2 || sourceSize.height() < 2 || size.width() < 2 || size.height() < 2)
        return false;
    scaled.create(size.height() * 3 / 2, size.width(), CV_8UC1);
    return VyxFrameConverter::scaleI420(i420.data, sourceSize, scaled.data, size);
}

bool VyxEncoderThread::toI420(const VyxImage &frame, cv::Mat &i420)
{
    if (frame.data == nullptr || frame.width <= 0 || frame.height <= 0)
        return false;
    // x264's planes need even sides.
    if (frame.width % 2 != 0 || frame.height % 2 != 0)
        return false;
    // Composed frames keep rows padded to 4 bytes: read them with that stride, and
    // make sure the buffer really holds every row it claims.
    const int strideBytes = VyxImage::paddedStride(frame.width, kRgbBytesPerPixel);
    // Only the last row may lack padding. With 6-byte rows at a stride of 8, a height of 2 needs 8
    // + 6 = 14 bytes.
    const qint64 neededBytes =
        qint64(strideBytes) * (frame.height - 1) + qint64(frame.width) * kRgbBytesPerPixel;
    if (frame.dataSize < neededBytes)
        return false;
    i420.create(frame.height * 3 / 2, frame.width, CV_8UC1);
    uint8_t *y = i420.data;
    // The planes lie back to back. A 4x2 frame has 8 Y bytes, then 2 U bytes and 2 V bytes, 12 in
    // all.
    uint8_t *u = y + frame.width * frame.height;
    uint8_t *v = u + (frame.width / 2) * (frame.height / 2);
    // libyuv's "RAW" is R, G, B in memory.
    return libyuv::RAWToI420(frame.data, strideBytes, y, frame.width, u, frame.width / 2, v, frame.width / 2,
                             frame.width, frame.height)
        == 0;
}

void VyxEncoderThread::skipLateFrames(QList<VyxImage *> &frames)
{
    VyxAVQueue *queue = VyxAVQueue::instance();
    const VyxStreamClock *clock = queue->streamClock();
    const int64_t nowUs = steadyNowUs();
    int late = 0;
    // Counting stops at the first frame that is not late, and never reaches the last frame, which
    // is always kept. With no known clock nothing is skipped. Example: of four frames whose
    // moments lie 900, 800, 700 and 600 ms back, three are skipped and only the fourth is encoded.
    while (late + 1 < frames.size() && clock->isKnown()
           && nowUs - clock->wallUsAt(frames.at(late)->pts) > kLateUs)
        ++late;
    if (late == 0) {
        if (m_catchingUp && !frames.isEmpty())
            VYX_INFO("the video encoder has caught up (%lld frames skipped so far)",
                     static_cast<long long>(m_skippedFrames.load()));
        m_catchingUp = false;
        return;
    }
    for (int i = 0; i < late; ++i) {
        queue->discardUnencodedVideo(static_cast<const VyxAVPacket *>(frames.at(i)->opaque));
        delete frames.at(i);
    }
    frames.erase(frames.begin(), frames.begin() + late);
    m_skippedFrames += late;
    if (!m_catchingUp)
        VYX_WARN("the video encoder is behind: skipping %d late frames, encoding the newest", late);
    m_catchingUp = true;
}

void VyxEncoderThread::encodeBatch(QList<VyxImage *> frames)
{
    skipLateFrames(frames);
    for (int i = 0; i < frames.size(); ++i) {
        encodeFrame(frames.at(i));
        delete frames.at(i);
        // Nulled so that the qDeleteAll below frees only the frames not yet encoded.
        frames[i] = nullptr;
        if (isStopRequested())
            break;
    }
    qDeleteAll(frames);  // the rest of a batch cut short by a stop
}

void VyxEncoderThread::run()
{
    while (!isStopRequested()) {
        // Looked up anew on each pass, since it may be absent. Without frames the loop sleeps 5 ms
        // rather than spin.
        VyxImageCaptureThread *capture = VyxContext::instance()->imageCaptureThread.load();
        QList<VyxImage *> frames;
        if (capture != nullptr)
            frames = capture->takeImages();
        if (frames.isEmpty()) {
            msleep(kIdleSleepMs);
            continue;
        }
        encodeBatch(frames);
    }
    VYX_TRACE("VyxEncoderThread exit normally.");
}
