#include "VyxWindowsCaptureSource.h"

#include "VyxFramePacer.h"
#include "VyxImageProcessThread.h"
#include "VyxLog.h"
#include "VyxStreamClock.h"
#include "X11CursorImage.h"
#include "X11ScreenGrabber.h"

#include <QMutexLocker>
#include <QPainter>

namespace {
// setCaptureRect keeps widths a multiple of this many pixels.
const int kWidthAlignment = 4;
// During a broadcast a grab falls half an interval after each frame moment: it
// shows what changed since the grab before, on average at the moment itself.
const double kGrabPhase = 0.5;

// The cursor picture of the last cursor seen, shared by all screen sources. The
// serial identifies a cursor shape across X connections, so one entry serves all.
struct CursorCache
{
    QMutex lock;  // guards the three fields below; one source at a time
    bool filled = false;
    uint32_t serial = 0;
    QImage picture;
};

CursorCache &cursorCache()
{
    static CursorCache cache;
    return cache;
}
}

VyxWindowsCaptureSource::VyxWindowsCaptureSource(QObject *parent)
    : VyxThread(parent)
{
    setObjectName(QStringLiteral("VyxWindowsCaptureSource"));
}

VyxWindowsCaptureSource::~VyxWindowsCaptureSource()
{
    stop();
    wait();
}

QImage VyxWindowsCaptureSource::latestImage()
{
    QMutexLocker locker(&m_imageLock);
    return m_latestImage;
}

void VyxWindowsCaptureSource::stopCapture()
{
    stop();
    wait();
    deleteLater();
}

void VyxWindowsCaptureSource::setCaptureInterval(int milliseconds)
{
    m_captureIntervalMs = milliseconds;
}

void VyxWindowsCaptureSource::setCaptureRect(uint32_t windowId, int x, int y, int width, int height)
{
    QMutexLocker locker(&m_rectLock);
    m_windowId = windowId;
    m_x = x;
    m_y = y;
    m_width = width / kWidthAlignment * kWidthAlignment;
    m_height = height;
}

QRect VyxWindowsCaptureSource::captureRect()
{
    QMutexLocker locker(&m_rectLock);
    return QRect(m_x, m_y, m_width, m_height);
}

void VyxWindowsCaptureSource::run()
{
    // The connection belongs to this thread for its whole life.
    X11ScreenGrabber grabber;
    X11CursorImage cursor(grabber.connection());
    const VyxFramePacer pacer(VyxStreamClock::broadcast(), kGrabPhase);
    int64_t previousGrabUs = 0;
    while (!isStopRequested()) {
        const int64_t passStartUs = steadyNowUs();
        const QSize screenSize = grabber.screenSize();
        if (!screenSize.isEmpty()) {
            QRect rect;
            uint32_t windowId = 0;
            {
                QMutexLocker locker(&m_rectLock);
                rect = QRect(m_x, m_y, m_width, m_height);
                windowId = m_windowId;
            }
            const QRect desktopRect = rect.translated(grabber.windowOrigin(windowId));
            const int64_t grabUs = steadyNowUs();
            QImage image = grabber.grab(desktopRect);
            if (!image.isNull()) {
                drawCursor(image, desktopRect, screenSize, cursor);
                // What changed on the screen since the last grab changed, on
                // average, halfway between the two: the moment this picture shows.
                const int64_t shownUs = previousGrabUs > 0 ? (previousGrabUs + grabUs) / 2 : grabUs;
                VyxImageProcessThread::stampCaptureTime(image, shownUs);
            }
            previousGrabUs = grabUs;
            QMutexLocker locker(&m_imageLock);
            m_latestImage = image;
        }
        VyxFramePacer::sleepUntil(pacer.nextPassUs(passStartUs, m_captureIntervalMs.load()));
    }
    VYX_TRACE("VyxWindowsCaptureSource exit normally.");
}

void VyxWindowsCaptureSource::drawCursor(QImage &image, const QRect &captureRect,
                                         const QSize &screenSize, X11CursorImage &cursor)
{
    if (!cursor.fetch())
        return;
    const QPoint position = cursor.position();
    if (!QRect(QPoint(0, 0), screenSize).contains(position))
        return;
    const QImage picture = cursorPixmap(cursor);
    if (picture.isNull())
        return;
    QPainter painter(&image);
    painter.drawImage(position - cursor.hotSpot() - captureRect.topLeft(), picture);
}

QImage VyxWindowsCaptureSource::cursorPixmap(const X11CursorImage &cursor)
{
    CursorCache &cache = cursorCache();
    QMutexLocker locker(&cache.lock);
    if (cache.filled && cache.serial == cursor.serial())
        return cache.picture;
    cache.picture = cursor.toImage();
    cache.serial = cursor.serial();
    cache.filled = true;
    return cache.picture;
}
