#include "VyxImageProcessThread.h"

#include "VyxFrameConverter.h"
#include "VyxFramePacer.h"
#include "VyxImage.h"
#include "VyxLog.h"
#include "VyxPublishPause.h"
#include "VyxSourceAbstract.h"
#include "VyxStreamClock.h"

#include <QMutexLocker>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// How long composed frames are kept at most while the scene is shown and a
// broadcast runs. A placeholder reaches the image-capture thread after its moment
// by the device's buffer, the audio thread's poll and the audio encoder's
// held-back frames (together some 50 to 150 ms, more on a loaded machine); this
// covers twice that and bounds the memory to eight frames at 25 fps. Frames the
// image-capture thread has passed are let go sooner (forgetFramesBefore).
// Otherwise only the latest frame is kept: nobody looks back.
const int64_t kHistoryUs = 300000;
// Frame buffers kept for reuse beyond those the history holds: the one the next
// pass paints into (nobody downstream keeps a composed frame: the image-capture
// thread converts it, thumbnails are scaled copies).
const size_t kSpareFrameBuffers = 1;
const QRgb kBlack = 0xff000000u;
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

void VyxImageProcessThread::setShown(bool shown)
{
    m_shown = shown;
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

QImage VyxImageProcessThread::latestFrame()
{
    QMutexLocker locker(&m_lock);
    return m_outputFrame;  // shared: published frames are never written again
}

VyxImage *VyxImageProcessThread::frameImage()
{
    const QImage frame = latestFrame().convertToFormat(QImage::Format_RGB888);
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

void VyxImageProcessThread::forgetFramesBefore(int64_t wallUs)
{
    std::vector<QImage> forgotten;  // freed after the lock
    QMutexLocker locker(&m_lock);
    while (m_history.size() > 1 && m_history[1].wallUs <= wallUs) {
        forgotten.push_back(std::move(m_history.front().image));
        m_history.pop_front();
    }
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
    QImage black(m_width, m_height, QImage::Format_RGB32);
    if (black.isNull())
        return;  // no valid frame at this resolution: frameImage stays null
    black.fill(kBlack);
    publishFrame(black, steadyNowUs());
    // It is also what a scene without items composes: an empty scene never needs
    // a second frame.
    m_lastComposed = black;
    m_lastLayers.clear();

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
        VyxFramePacer::sleepUntil(nextPassUs(pacer, passStartUs));
    }
    VYX_TRACE("VyxImageProcessThread exit normally.");
}

int64_t VyxImageProcessThread::nextPassUs(const VyxFramePacer &pacer, int64_t passStartUs) const
{
    if (!m_shown.load())
        return std::max(steadyNowUs(), passStartUs + int64_t(kUnshownIntervalMs) * 1000);
    return pacer.nextPassUs(passStartUs, m_intervalMs.load());
}

QImage VyxImageProcessThread::takeFrameBuffer()
{
    for (size_t i = 0; i < m_framePool.size(); ++i) {
        if (!m_framePool[i].isDetached())
            continue;
        QImage frame = std::move(m_framePool[i]);
        m_framePool.erase(m_framePool.begin() + std::ptrdiff_t(i));
        return frame;
    }
    return QImage(m_width, m_height, QImage::Format_RGB32);
}

QImage VyxImageProcessThread::compose(const QList<VyxSourceItem> &items, int64_t momentUs,
                                      int64_t *shownWallUs)
{
    struct Layer
    {
        QImage image;
        QRect target;
    };
    const int64_t passStartUs = steadyNowUs();
    const QRect frameRect(0, 0, m_width, m_height);
    int64_t oldestStampUs = 0;
    std::vector<Layer> layers;
    layers.reserve(size_t(items.size()));
    size_t firstShown = 0;  // an opaque layer covering the frame hides those below
    for (const VyxSourceItem &item : items) {
        if (item.source == nullptr || item.rect.isEmpty())
            continue;
        const QImage image = item.source->imageAt(momentUs);
        if (image.isNull())
            continue;
        const QSize size = fittedSize(image.size(), item.rect);
        if (size.isEmpty())
            continue;
        layers.push_back(Layer{image, QRect(centredPosition(size, item.rect), size)});
        if (!image.hasAlphaChannel() && layers.back().target.contains(frameRect))
            firstShown = layers.size() - 1;
    }
    // A stale stamp (a paused player, a camera that stopped) shows no moment. A
    // media player's stamp may lie ahead of the pass: its pictures are delayed
    // onto the frame moments. The oldest fresh stamp dates the frame.
    std::vector<LayerKey> drawn;
    for (size_t i = firstShown; i < layers.size(); ++i) {
        const int64_t capturedUs = captureTimeOf(layers[i].image);
        if (capturedUs >= passStartUs - kMaxSourceAgeUs && (oldestStampUs == 0 || capturedUs < oldestStampUs))
            oldestStampUs = capturedUs;
        drawn.push_back(LayerKey{layers[i].image.cacheKey(), layers[i].target});
    }
    *shownWallUs = oldestStampUs > 0 ? oldestStampUs : passStartUs;
    if (!m_lastComposed.isNull() && drawn == m_lastLayers)
        return m_lastComposed;

    m_lastLayers = std::move(drawn);
    const Layer bottom = layers.empty() ? Layer{} : layers[firstShown];
    // One opaque 32-bit picture of exactly the frame's size and place (a screen
    // area or a camera filling the output) is the frame itself: no copy. Its
    // source never writes into a picture it has handed out.
    m_lastComposedIsBorrowed = layers.size() == firstShown + 1 && bottom.target == frameRect
                               && bottom.image.size() == frameRect.size()
                               && bottom.image.format() == QImage::Format_RGB32;
    if (m_lastComposedIsBorrowed) {
        m_lastComposed = bottom.image;
        return m_lastComposed;
    }

    QImage frame = takeFrameBuffer();
    if (layers.empty() || !bottom.target.contains(frameRect) || bottom.image.hasAlphaChannel())
        frame.fill(kBlack);
    // An opaque picture inside the frame is scaled (or copied) straight into the
    // frame's pixels; others (transparent, or reaching past an edge) are scaled
    // first and painted, which blends and clips them. 32-bit pictures need no
    // conversion either way.
    for (size_t i = firstShown; i < layers.size(); ++i) {
        const Layer &layer = layers[i];
        if (VyxFrameConverter::scaleInto(layer.image, frame, layer.target))
            continue;
        QPainter painter(&frame);
        painter.drawImage(layer.target.topLeft(), VyxFrameConverter::scaled(layer.image, layer.target.size()));
    }
    m_lastComposed = frame;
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
    const bool looksBack = m_shown.load() && VyxStreamClock::broadcast()->isKnown();
    while (m_history.size() > 1 && (!looksBack || m_history.front().wallUs < wallUs - kHistoryUs)) {
        oldest = m_history.front().image;
        m_history.pop_front();
    }
    const size_t poolLimit = m_history.size() + kSpareFrameBuffers;
    locker.unlock();
    // Remembered for reuse once nobody else holds it; the oldest remembered goes
    // when the history alone would need more. A source's own picture is never
    // painted over.
    if (!m_lastComposedIsBorrowed)
        m_framePool.push_back(frame);
    while (m_framePool.size() > poolLimit)
        m_framePool.erase(m_framePool.begin());
}
