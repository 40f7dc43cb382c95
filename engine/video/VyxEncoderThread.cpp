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
    VyxAVQueue::instance()->timestampBuilder()->setVideoInterval(videoInterval());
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
    if (frame->dataSize < 1 || frame->width != size.width() || frame->height != size.height())
        return VyxX264Encoder::kEncodeFailed;
    if (!toI420(*frame, m_i420))
        return VyxX264Encoder::kEncodeFailed;
    return m_encoder->encode(m_i420.data, frame->pts, frame->opaque);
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
