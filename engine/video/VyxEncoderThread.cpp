#include "VyxEncoderThread.h"

#include "MOption.h"
#include "VyxAVQueue.h"
#include "VyxContext.h"
#include "VyxImage.h"
#include "VyxImageCaptureThread.h"
#include "VyxLog.h"
#include "VyxTimestampBulider.h"
#include "VyxX264Encoder.h"

#include <opencv2/imgproc.hpp>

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
    stop();
    wait();
    fini();
}

int VyxEncoderThread::init()
{
    fini();
    m_encoder = new VyxX264Encoder;
    const int result = m_encoder->init();
    VyxAVQueue *queue = VyxAVQueue::instance();
    queue->timestampBuilder()->setVideoInterval(videoInterval());
    queue->streamClock()->setFrameIntervalUs(double(queue->timestampBuilder()->videoInterval()) * 1000.0);
    return result;
}

void VyxEncoderThread::fini()
{
    delete m_encoder;
    m_encoder = nullptr;
    m_i420.release();
}

int VyxEncoderThread::encodeFrame(const VyxImage *frame)
{
    if (m_encoder == nullptr || !m_encoder->isOpen())
        return VyxX264Encoder::kEncodeFailed;
    const QSize size = m_encoder->size();
    if (frame->dataSize < 1 || !toI420(*frame, m_i420))
        return VyxX264Encoder::kEncodeFailed;
    if (frame->width != size.width() || frame->height != size.height()) {
        // A scene composed at another size (its resolution changed while
        // publishing) is scaled, never refused: a refused picture would hold the
        // placeholder, and with it the whole broadcast, for good.
        if (frame->width != m_warnedSourceSize.width() || frame->height != m_warnedSourceSize.height()) {
            m_warnedSourceSize = QSize(frame->width, frame->height);
            VYX_WARN("composed frame %dx%d scaled to the encoder's %dx%d", frame->width, frame->height,
                     size.width(), size.height());
        }
        if (!scaleI420(m_i420, size, m_scaledI420))
            return VyxX264Encoder::kEncodeFailed;
        return m_encoder->encode(m_scaledI420.data, frame->pts, frame->opaque);
    }
    return m_encoder->encode(m_i420.data, frame->pts, frame->opaque);
}

bool VyxEncoderThread::scaleI420(const cv::Mat &i420, const QSize &size, cv::Mat &scaled)
{
    // I420 as OpenCV holds it: one plane of height * 3 / 2 rows. Each of the three
    // planes is scaled on its own.
    const int width = i420.cols;
    const int height = i420.rows * 2 / 3;
    if (width < 2 || height < 2 || size.width() < 2 || size.height() < 2)
        return false;
    scaled.create(size.height() * 3 / 2, size.width(), CV_8UC1);
    try {
        const cv::Mat sourceY(height, width, CV_8UC1, i420.data);
        cv::Mat targetY(size.height(), size.width(), CV_8UC1, scaled.data);
        cv::resize(sourceY, targetY, targetY.size(), 0, 0, cv::INTER_AREA);
        const int sourceChromaBytes = (width / 2) * (height / 2);
        const int targetChromaBytes = (size.width() / 2) * (size.height() / 2);
        for (int plane = 0; plane < 2; ++plane) {
            const cv::Mat source(height / 2, width / 2, CV_8UC1,
                                 i420.data + width * height + plane * sourceChromaBytes);
            cv::Mat target(size.height() / 2, size.width() / 2, CV_8UC1,
                           scaled.data + size.width() * size.height() + plane * targetChromaBytes);
            cv::resize(source, target, target.size(), 0, 0, cv::INTER_AREA);
        }
    } catch (const cv::Exception &e) {
        VYX_ERROR("I420 scaling failed: %s", e.what());
        return false;
    }
    return true;
}

bool VyxEncoderThread::toI420(const VyxImage &frame, cv::Mat &i420)
{
    if (frame.data == nullptr || frame.width <= 0 || frame.height <= 0)
        return false;
    // Composed frames keep rows padded to 4 bytes: wrap them with that stride, and
    // make sure the buffer really holds every row it claims.
    const int strideBytes = VyxImage::paddedStride(frame.width, kRgbBytesPerPixel);
    const qint64 neededBytes =
        qint64(strideBytes) * (frame.height - 1) + qint64(frame.width) * kRgbBytesPerPixel;
    if (frame.dataSize < neededBytes)
        return false;
    try {
        const cv::Mat rgb(frame.height, frame.width, CV_8UC3, frame.data, size_t(strideBytes));
        cv::cvtColor(rgb, i420, cv::COLOR_RGB2YUV_I420);
    } catch (const cv::Exception &e) {
        VYX_ERROR("RGB to I420 conversion failed: %s", e.what());
        return false;
    }
    return true;
}

void VyxEncoderThread::run()
{
    while (!isStopRequested()) {
        VyxImageCaptureThread *capture = VyxContext::instance()->imageCaptureThread.load();
        QList<VyxImage *> frames;
        if (capture != nullptr)
            frames = capture->takeImages();
        if (frames.isEmpty()) {
            msleep(kIdleSleepMs);
            continue;
        }
        for (int i = 0; i < frames.size(); ++i) {
            encodeFrame(frames.at(i));
            delete frames.at(i);
            frames[i] = nullptr;
            if (isStopRequested())
                break;
        }
        qDeleteAll(frames);  // the rest of a batch cut short by a stop
    }
    VYX_TRACE("VyxEncoderThread exit normally.");
}
