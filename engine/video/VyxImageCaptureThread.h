#pragma once

#include "VyxThread.h"

#include <QList>
#include <QMutex>

class VyxImage;

// While publishing, attaches one copy of the shown scene's composed frame to each
// video placeholder the audio clock queues, and keeps the frames for the encoder
// thread, which takes them in batches.
class VyxImageCaptureThread : public VyxThread
{
    Q_OBJECT

public:
    explicit VyxImageCaptureThread(QObject *parent = nullptr);
    ~VyxImageCaptureThread() override;

    // The whole frame list, which is left empty; the caller owns the frames.
    QList<VyxImage *> takeImages();
    // Deletes the frames still waiting; after every pipeline thread has ended.
    void clearAndFree();

protected:
    void run() override;

private:
    // One step: false when it found nothing to do and the loop should pause.
    bool captureOne();

    // m_lock guards m_frames, which owns the frames in it until they are taken.
    QMutex m_lock;
    QList<VyxImage *> m_frames;
};
