#include "VyxImageCaptureThread.h"

#include "VyxAVQueue.h"
#include "VyxFrameConverter.h"
#include "VyxImage.h"
#include "VyxImageProcessThread.h"
#include "VyxLog.h"
#include "VyxMainWindowHolder.h"
#include "VyxShownScene.h"
#include "VyxStreamClock.h"

#include <QMutexLocker>

namespace {
// Poll step while nothing waits; keeps a placeholder's wait for its frame below
// one step without spinning.
const unsigned long kIdleSleepMs = 5;
// A placeholder whose moment is this close to the newest composed frame (or older)
// takes a frame at once; a later one waits for the next composition, at most until
// its moment is this far in the past.
const int64_t kFutureToleranceUs = 5000;
const int64_t kMaxWaitPastMomentUs = 100000;
}

VyxImageCaptureThread::VyxImageCaptureThread(QObject *parent)
    : VyxThread(parent)
{
    setObjectName(QStringLiteral("VyxImageCaptureThread"));
}

VyxImageCaptureThread::~VyxImageCaptureThread()
{
    stop();
    wait();
    clearAndFree();
    delete m_lastFrame;
}

QList<VyxImage *> VyxImageCaptureThread::takeImages()
{
    QMutexLocker locker(&m_lock);
    QList<VyxImage *> frames;
    frames.swap(m_frames);
    return frames;
}

void VyxImageCaptureThread::clearAndFree()
{
    QMutexLocker locker(&m_lock);
    qDeleteAll(m_frames);
    m_frames.clear();
}

void VyxImageCaptureThread::run()
{
    while (!isStopRequested()) {
        checkHeadWait();
        if (!captureOne())
            msleep(kIdleSleepMs);
    }
    VYX_TRACE("VyxImageCaptureThread exit normally.");
}

bool VyxImageCaptureThread::captureOne()
{
    VyxAVQueue *queue = VyxAVQueue::instance();
    int64_t dtsMs = 0;
    if (!queue->peekUncapturedVideo(&dtsMs))
        return false;
    VyxShownScene *scene = sceneWidget();
    VyxImageProcessThread *composer = scene != nullptr ? scene->currentProcessThread() : nullptr;
    if (composer == nullptr)
        return false;
    // The moment the placeholder stands for; until the audio thread has published
    // its clock, the present.
    const int64_t nowUs = steadyNowUs();
    VyxStreamClock *clock = queue->streamClock();
    const int64_t momentUs = clock->isKnown() ? clock->wallUsAt(dtsMs) : nowUs;
    QImage composed;
    int64_t composedUs = 0;
    if (!composer->frameNear(momentUs, &composed, &composedUs))
        return false;
    // A moment after the newest frame: the next composition may be nearer.
    if (clock->isKnown() && composedUs + kFutureToleranceUs < momentUs && nowUs < momentUs + kMaxWaitPastMomentUs)
        return false;

    const int64_t backlogMs = queue->videoBacklogMs();
    checkBacklog(backlogMs);
    VyxImage *frame = frameFor(composed, backlogMs > kBehindWarnMs);
    if (frame == nullptr)
        return false;
    // The placeholder may be filled, sent and deleted by other threads as soon as
    // the queue's lock is released, so its time is read and its captured mark set
    // in one step under that lock; the pointer is carried along, never followed.
    VyxAVPacket *placeholder = queue->claimUncapturedVideo(&dtsMs);
    if (placeholder == nullptr) {
        delete frame;  // the encoder filled it meanwhile
        return true;
    }
    composer->forgetFramesBefore(composedUs);
    frame->pts = dtsMs;
    frame->opaque = placeholder;
    QMutexLocker locker(&m_lock);
    m_frames.append(frame);
    return true;
}

VyxImage *VyxImageCaptureThread::frameFor(const QImage &composed, bool reuseOnly)
{
    const bool same = m_lastFrame != nullptr && composed.cacheKey() == m_lastComposedKey;
    if (same || (reuseOnly && m_lastFrame != nullptr))
        return new VyxImage(*m_lastFrame);  // shares the pixels
    if (composed.isNull())
        return nullptr;
    // Converted once per composed frame, straight to the encoder's I420 (x264
    // refuses odd sides, so an odd frame loses its last column or row).
    VyxImage *copy = new VyxImage;
    const QSize evenSize(composed.width() & ~1, composed.height() & ~1);
    if (!VyxFrameConverter::toI420(composed, evenSize, copy)) {
        delete copy;
        return nullptr;
    }
    delete m_lastFrame;
    m_lastFrame = new VyxImage(*copy);
    m_lastComposedKey = composed.cacheKey();
    return copy;
}

void VyxImageCaptureThread::checkBacklog(int64_t backlogMs)
{
    if (backlogMs <= kBehindWarnMs || m_warnedBehind)
        return;
    m_warnedBehind = true;
    VYX_WARN("the pictures are %lld ms behind the sound (the video encoder cannot keep up); "
             "repeating the last picture until it catches up",
             static_cast<long long>(backlogMs));
}

void VyxImageCaptureThread::checkHeadWait()
{
    int64_t dtsMs = 0;
    int64_t waitedMs = 0;
    if (!VyxAVQueue::instance()->headWaitingVideo(&dtsMs, &waitedMs))
        return;
    if (waitedMs <= kHeadWaitReportMs || dtsMs == m_reportedHeadDtsMs)
        return;
    m_reportedHeadDtsMs = dtsMs;
    VYX_ERROR("the video frame of %lld ms has waited %lld ms for a picture; the broadcast is held",
              static_cast<long long>(dtsMs), static_cast<long long>(waitedMs));
    postErrorInfo(tr("No picture could be encoded for %1 seconds; the broadcast is held.")
                      .arg(waitedMs / 1000));
}
