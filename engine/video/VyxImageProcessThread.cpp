#include "VyxImageProcessThread.h"

#include "VyxFramePacer.h"
#include "VyxImage.h"
#include "VyxLog.h"
#include "VyxPublishPause.h"
#include "VyxSourceAbstract.h"
#include "VyxStreamClock.h"

#include <QMutexLocker>
#include <QPainter>

#include <cstring>

namespace {
// How long composed frames are kept. A placeholder reaches the image-capture thread
// after its moment by the device's buffer, the audio thread's poll and the audio
// encoder's held-back frames (together some 50 to 150 ms); this covers that with
// room to spare, and bounds the memory to a few frames.
const int64_t kHistoryUs = 400000;
// A source image stamped longer ago than this is not new: its stamp is ignored.
const int64_t kMaxSourceAgeUs = 250000;
// During a broadcast a pass falls this far into each frame interval: after the
// screen grabs of the interval (half way) have had time to finish, so the frame
// made for a moment holds the grab made for it.
const double kComposePhase = 0.85;
// The text key under which a source image carries the steady time it shows.
const char *const kCaptureTimeKey = "VyxCapturedUs";
}

VyxImageProcessThread::VyxImageProcessThread(QObject *parent)
    : VyxThread(parent)
{
    setObjectName(QStringLiteral("VyxImageProcessThread"));
}

VyxImageProcessThread::~VyxImageProcessThread()
{
    stop();
    wait();
}

void VyxImageProcessThread::setResolution(int width, int height)
{
    m_width = width;
    m_height = height;
}

void VyxImageProcessThread::setInterval(int milliseconds)
{
    m_intervalMs = milliseconds;
}

void VyxImageProcessThread::updateSources(const QList<VyxSourceItem> &items)
{
    QMutexLocker locker(&m_lock);
    m_items = items;
}

void VyxImageProcessThread::waitForPass()
{
    QMutexLocker pass(&m_passLock);
}

QList<VyxSourceItem> VyxImageProcessThread::sourceItems()
{
    QMutexLocker locker(&m_lock);
    return m_items;
}

VyxImage *VyxImageProcessThread::frameImage()
{
    QImage frame;
    {
        QMutexLocker locker(&m_lock);
        frame = m_outputFrame;  // shared: published frames are never written again
    }
    if (frame.isNull())
        return nullptr;
    VyxImage *image = new VyxImage;
    image->allocate(int(frame.sizeInBytes()));
    std::memcpy(image->data, frame.constBits(), size_t(image->dataSize));
    image->width = frame.width();
    image->height = frame.height();
    image->format = VyxImage::kFormatRgb24Padded;
    return image;
}

bool VyxImageProcessThread::frameNear(int64_t wallUs, QImage *frame, int64_t *frameWallUs)
{
    QMutexLocker locker(&m_lock);
    if (m_history.empty())
        return false;
    // The last frame made at or before wallUs, or the next one when that is nearer.
    size_t chosen = 0;
    while (chosen + 1 < m_history.size() && m_history[chosen + 1].wallUs <= wallUs)
        ++chosen;
    if (chosen + 1 < m_history.size()
        && m_history[chosen + 1].wallUs - wallUs < wallUs - m_history[chosen].wallUs)
        ++chosen;
    *frame = m_history[chosen].image;
    *frameWallUs = m_history[chosen].wallUs;
    return true;
}

int64_t VyxImageProcessThread::captureTimeOf(const QImage &image)
{
    return image.text(QLatin1String(kCaptureTimeKey)).toLongLong();
}

void VyxImageProcessThread::stampCaptureTime(QImage &image, int64_t wallUs)
{
    image.setText(QLatin1String(kCaptureTimeKey), QString::number(wallUs));
}

QSize VyxImageProcessThread::fittedSize(const QSize &imageSize, const QRect &rect)
{
    return imageSize.scaled(rect.size(), Qt::KeepAspectRatio);
}

QPoint VyxImageProcessThread::centredPosition(const QSize &scaledSize, const QRect &rect)
{
    // Integer divisions truncating toward zero, as in C.
    const int x = (rect.left() + rect.right()) / 2 - (scaledSize.width() - 1) / 2;
    const int y = (rect.top() + rect.bottom()) / 2 - (scaledSize.height() - 1) / 2;
    return QPoint(x, y);
}

void VyxImageProcessThread::run()
{
    // Black until the first pass.
    QImage black(m_width, m_height, QImage::Format_RGB888);
    if (black.isNull())
        return;  // no valid frame at this resolution: frameImage stays null
    std::memset(black.bits(), 0, size_t(black.sizeInBytes()));
    publishFrame(black, steadyNowUs());

    const VyxFramePacer pacer(VyxStreamClock::broadcast(), kComposePhase);
    while (!isStopRequested()) {
        const int64_t passStartUs = steadyNowUs();
        {
            QMutexLocker pass(&m_passLock);
            QList<VyxSourceItem> items;
            bool paused = false;
            {
                QMutexLocker locker(&m_lock);
                paused = publishPaused.load();
                items = m_items;
            }
            if (!paused) {
                int64_t shownWallUs = 0;
                const QImage frame = compose(items, pacer.momentOf(passStartUs), &shownWallUs);
                publishFrame(frame, shownWallUs);
            }
        }
        VyxFramePacer::sleepUntil(pacer.nextPassUs(passStartUs, m_intervalMs.load()));
    }
    VYX_TRACE("VyxImageProcessThread exit normally.");
}

QImage VyxImageProcessThread::compose(const QList<VyxSourceItem> &items, int64_t momentUs,
                                      int64_t *shownWallUs) const
{
    const int64_t passStartUs = steadyNowUs();
    int64_t oldestStampUs = 0;
    QImage frame(m_width, m_height, QImage::Format_RGB888);
    std::memset(frame.bits(), 0, size_t(frame.sizeInBytes()));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const VyxSourceItem &item : items) {
        if (item.source == nullptr || item.rect.isEmpty())
            continue;
        const QImage image = item.source->imageAt(momentUs);
        if (image.isNull())
            continue;
        // A stale stamp (a paused player, a camera that stopped) shows no moment.
        // A media player's stamp may lie ahead of the pass: its pictures are
        // delayed onto the frame moments.
        const int64_t capturedUs = captureTimeOf(image);
        if (capturedUs >= passStartUs - kMaxSourceAgeUs && (oldestStampUs == 0 || capturedUs < oldestStampUs))
            oldestStampUs = capturedUs;
        const QImage scaled = image.scaled(item.rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(centredPosition(scaled.size(), item.rect), scaled);
    }
    painter.end();
    *shownWallUs = oldestStampUs > 0 ? oldestStampUs : passStartUs;
    return frame;
}

void VyxImageProcessThread::publishFrame(const QImage &frame, int64_t wallUs)
{
    QImage oldest;  // a frame dropped from the history is freed after the lock
    QMutexLocker locker(&m_lock);
    m_outputFrame = frame;
    // A source's stamp may be older than the previous frame's; times stay ordered.
    if (!m_history.empty() && wallUs < m_history.back().wallUs)
        wallUs = m_history.back().wallUs;
    m_history.push_back(TimedFrame{frame, wallUs});
    while (m_history.size() > 1 && m_history.front().wallUs < wallUs - kHistoryUs) {
        oldest = m_history.front().image;
        m_history.pop_front();
    }
}
