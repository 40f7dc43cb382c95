#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

struct xcb_connection_t;
class X11ShmSegment;

// Grabs rectangles of the X11 screen (the root window) through xcb. Each grabbing
// thread makes its own grabber, so an xcb connection is never shared between
// threads. xcb reports a bad rectangle as an error reply instead of ending the
// process as Xlib's default error handler would; the rectangle is clamped to the
// screen before asking all the same, so the server always gets a valid request.
// Where the X server offers shared memory (MIT-SHM) the server writes each grab
// straight into a segment the image then uses without a copy; segments are reused
// once the images made over them are let go. Without it (a remote server), grabs
// travel through the connection as before.
class X11ScreenGrabber
{
public:
    // Connects to $DISPLAY; check isConnected().
    X11ScreenGrabber();
    ~X11ScreenGrabber();
    X11ScreenGrabber(const X11ScreenGrabber &) = delete;
    X11ScreenGrabber &operator=(const X11ScreenGrabber &) = delete;

    bool isConnected() const { return m_connection != nullptr; }
    xcb_connection_t *connection() const { return m_connection; }

    // The screen's current size (asked for each time: the screen may be resized).
    // Empty when not connected or when the server does not answer.
    QSize screenSize();

    // The rectangle, in screen coordinates, as an RGB32 image of the rectangle's
    // size. Parts of the rectangle off the screen are black. A null image when not
    // connected, when the rectangle is empty or when the server refuses the grab.
    QImage grab(const QRect &rect);

    // Where a window's top-left corner lies on the screen; (0, 0) for window 0 (the
    // whole desktop) and for a window the server does not know.
    QPoint windowOrigin(uint32_t windowId);

    // Whether grabs go through shared memory; they do when the server offers it,
    // unless it is switched off (for comparison, or a server that misbehaves).
    bool usesSharedMemory() const { return m_shmReady; }
    void setSharedMemoryEnabled(bool enabled);

private:
    bool checkPixelLayout();
    bool initSharedMemory();
    QImage grabOnScreen(const QRect &area);
    QImage grabThroughConnection(const QRect &area);
    QImage grabThroughSharedMemory(const QRect &area);
    // A segment no image holds, of at least bytes; null when none can be had.
    X11ShmSegment *freeSegment(int bytes);
    void dropSegments();

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
    bool m_layoutSupported = false;  // 32-bit pixels, blue in the low byte
    bool m_shmReady = false;
    std::vector<X11ShmSegment *> m_segments;  // attached to the server; each held once here
};
