#pragma once

#include "VyxThread.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <cstdint>

class VyxImage;

// While publishing, attaches to each video placeholder the audio clock queues the
// shown scene's composed frame of the placeholder's moment (the frame made nearest
// to the steady time the placeholder's stream time maps to), and keeps the frames
// for the encoder thread, which takes them in batches. Each composed frame is
// converted to I420 once, here; consecutive placeholders that get the same
// composed frame share those planes.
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

    // How long the head of the queue may wait for its picture before the user is
    // told, and how far the pictures may fall behind the sound before a warning
    // (and before new frames stop being copied, which bounds the memory).
    static const int64_t kHeadWaitReportMs = 4000;
    static const int64_t kBehindWarnMs = 2000;

protected:
    void run() override;

private:
    // One step: false when it found nothing to do and the loop should pause.
    bool captureOne();
    // A frame for the placeholder: shares the last one when the composed frame is
    // the same (or when the encoder is too far behind to afford a new copy).
    VyxImage *frameFor(const QImage &composed, bool reuseOnly);
    // Logs and reports, once per placeholder, a head that waits too long.
    void checkHeadWait();
    void checkBacklog(int64_t backlogMs);

    // m_lock guards m_frames, which owns the frames in it until they are taken.
    QMutex m_lock;
    QList<VyxImage *> m_frames;

    // This thread's own: the last frame handed out (a share of its pixels) and the
    // composed frame it was copied from.
    VyxImage *m_lastFrame = nullptr;
    qint64 m_lastComposedKey = 0;
    bool m_warnedBehind = false;
    int64_t m_reportedHeadDtsMs = -1;
};
