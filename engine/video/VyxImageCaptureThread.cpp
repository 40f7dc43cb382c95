#include "VyxImageCaptureThread.h"

#include "VyxAVQueue.h"
#include "VyxImage.h"
#include "VyxImageProcessThread.h"
#include "VyxLog.h"
#include "VyxShownScene.h"

#include <QMutexLocker>

namespace {
// Poll step while nothing waits; keeps a placeholder's wait for its frame below
// one step without spinning.
const unsigned long kIdleSleepMs = 5;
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
        if (!captureOne())
            msleep(kIdleSleepMs);
    }
    VYX_TRACE("VyxImageCaptureThread exit normally.");
}

bool VyxImageCaptureThread::captureOne()
{
    VyxAVQueue *queue = VyxAVQueue::instance();
    // Only a look: the pointer is not used, the claim below decides.
    if (queue->findUncapturedVideo() == nullptr)
        return false;
    VyxShownScene *scene = sceneWidget();
    VyxImageProcessThread *composer = scene != nullptr ? scene->currentProcessThread() : nullptr;
    VyxImage *frame = composer != nullptr ? composer->frameImage() : nullptr;
    if (frame == nullptr)
        return false;
    // The placeholder may be filled, sent and deleted by other threads as soon as
    // the queue's lock is released, so its time is read and its captured mark set
    // in one step under that lock; the pointer is carried along, never followed.
    int64_t dtsMs = 0;
    VyxAVPacket *placeholder = queue->claimUncapturedVideo(&dtsMs);
    if (placeholder == nullptr) {
        delete frame;  // the encoder filled it meanwhile
        return true;
    }
    frame->pts = dtsMs;
    frame->opaque = placeholder;
    QMutexLocker locker(&m_lock);
    m_frames.append(frame);
    return true;
}
