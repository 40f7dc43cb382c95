#pragma once

#include <QSize>
#include <xcb/xcb.h>

// A small orange override-redirect window that crosses the top-left area of the
// X server's screen, one step at a time, so a screen capture there has motion to
// encode and every composed frame differs from the one before.
class MovingWindow
{
public:
    // The window moves inside a strip of the given width, starting at the left.
    explicit MovingWindow(const QSize &area);
    ~MovingWindow();
    MovingWindow(const MovingWindow &) = delete;
    MovingWindow &operator=(const MovingWindow &) = delete;

    void step();

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    QSize m_area;
    int m_x = 0;
};
