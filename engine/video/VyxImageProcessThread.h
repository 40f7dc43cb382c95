#pragma once

#include "VyxSourceItem.h"
#include "VyxThread.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

class QPainter;
class VyxFramePacer;
class VyxImage;

// A scene's composition thread: every interval it paints the scene's sources into
// one 32-bit (RGB32) output frame at the output resolution (later items over
// earlier ones). While publishPaused is set the frame is left as it is. While the
// scene is shown and a broadcast runs, the frames of the last moments are kept
// with the steady time they show, so that the image-capture thread can attach to
// each placeholder the picture of the placeholder's moment; a scene that is not
// shown only feeds its thumbnail and composes at the thumbnail's rate.
class VyxImageProcessThread : public VyxThread
{
    Q_OBJECT

public:
    explicit VyxImageProcessThread(QObject *parent = nullptr);
    ~VyxImageProcessThread() override;

    // Output size; takes effect when the thread starts (the frame is made then).
    void setResolution(int width, int height);
    void setInterval(int milliseconds);
    // Whether the scene is the one shown (and published). Shown until told otherwise.
    void setShown(bool shown);
    bool isShown() const { return m_shown.load(); }
    // How often a scene that is not shown composes: as often as its thumbnail shows it.
    static const int kUnshownIntervalMs = 100;

    // Replaces the item list (rectangles in output-frame pixels). GUI thread.
    void updateSources(const QList<VyxSourceItem> &items);
    // A copy of the item list as the next pass will compose it.
    QList<VyxSourceItem> sourceItems();
    // Returns once no pass uses a list older than the last updateSources (it waits
    // for a pass in progress to end): a source removed from the list may then be
    // deleted. GUI thread; not while holding a source's image lock.
    void waitForPass();

    // A copy of the output frame (rows of 3 bytes a pixel padded to 4 bytes, format
    // 2, time 0), owned by the caller; null while there is no frame yet, including
    // when the resolution gives no valid frame.
    VyxImage *frameImage();
    // The output frame itself (RGB32), shared; null before the first pass.
    QImage latestFrame();

    // The kept frame whose time is nearest to wallUs (steady clock, microseconds),
    // shared, with its time; false while there is none. A frame made after wallUs
    // is only chosen when it is nearer than the one before.
    bool frameNear(int64_t wallUs, QImage *frame, int64_t *frameWallUs);
    // The kept frames made before the one of wallUs are let go: the image-capture
    // thread has taken the frame of that moment, and later moments never ask for
    // an older one. So the frames kept span only the placeholders' real lag, not
    // the whole allowance.
    void forgetFramesBefore(int64_t wallUs);

    // The steady time a source image shows, when its source stamped it (screen,
    // camera and media sources do), else 0. stampCaptureTime writes the stamp.
    static int64_t captureTimeOf(const QImage &image);
    static void stampCaptureTime(QImage &image, int64_t wallUs);

    // Where an image of the given size lands inside rect: scaled to fit with its
    // aspect ratio kept, centred with the rounding the layout editor uses.
    static QSize fittedSize(const QSize &imageSize, const QRect &rect);
    static QPoint centredPosition(const QSize &scaledSize, const QRect &rect);

protected:
    void run() override;

private:
    struct TimedFrame
    {
        QImage image;
        int64_t wallUs;
    };
    // What one pass draws of one item: which picture (by its cache key), where.
    struct LayerKey
    {
        qint64 imageKey;
        QRect target;
        bool operator==(const LayerKey &other) const { return imageKey == other.imageKey && target == other.target; }
    };

    // Paints the items' images for the frame moment momentUs into a fresh frame,
    // without the lock; *shownWallUs is the oldest capture stamp of the images
    // drawn, or the pass's start.
    QImage compose(const QList<VyxSourceItem> &items, int64_t momentUs, int64_t *shownWallUs);
    void publishFrame(const QImage &frame, int64_t wallUs);  // takes m_lock
    // A frame buffer nobody else holds any more, or a new one; not cleared.
    QImage takeFrameBuffer();
    int64_t nextPassUs(const VyxFramePacer &pacer, int64_t passStartUs) const;

    int m_width = 640;   // written before the thread starts
    int m_height = 480;
    std::atomic<int> m_intervalMs{50};
    std::atomic<bool> m_shown{true};
    // The frames this thread made, while others may still hold them (history,
    // image-capture thread, thumbnails); one that only this list holds is painted
    // again instead of allocating a new one. The composition thread's own.
    std::vector<QImage> m_framePool;
    // What the last composed frame shows: a pass that would draw the same pictures
    // at the same places hands out that frame again instead of painting a copy
    // (an empty scene, a still picture), so nobody downstream converts it again.
    std::vector<LayerKey> m_lastLayers;
    QImage m_lastComposed;
    // The last composed frame is a source's own picture, not one of m_framePool's.
    bool m_lastComposedIsBorrowed = false;

    // m_passLock is held by the thread for a whole pass over its copy of the list,
    // so waitForPass can tell when no pass uses an older list any more. Taken
    // before m_lock, never inside it.
    QMutex m_passLock;
    // m_lock guards m_items, m_outputFrame and m_history. Held only to copy the
    // list and to swap the frame in: sources are asked and images scaled without
    // it, so frameImage never waits for a pass. A frame is never written once it
    // is published (each pass paints a new one).
    QMutex m_lock;
    QList<VyxSourceItem> m_items;
    QImage m_outputFrame;
    std::deque<TimedFrame> m_history;  // oldest first, m_outputFrame last
};
