#pragma once

#include <QImage>
#include <QPoint>

#include <cstdint>

struct xcb_connection_t;
struct xcb_xfixes_get_cursor_image_reply_t;

// The mouse cursor as the XFixes extension reports it: its serial (which changes
// whenever the cursor's shape changes, so it identifies a cursor picture), the
// pointer position on the screen and the picture (premultiplied ARGB).
// Used on the thread that owns the connection.
class X11CursorImage
{
public:
    explicit X11CursorImage(xcb_connection_t *connection);
    ~X11CursorImage();
    X11CursorImage(const X11CursorImage &) = delete;
    X11CursorImage &operator=(const X11CursorImage &) = delete;

    // Asks the server for the current cursor. False when XFixes is missing or the
    // request fails; the previous answer is then forgotten.
    bool fetch();

    uint32_t serial() const;
    QPoint position() const;  // the pointer's position in screen coordinates
    QPoint hotSpot() const;   // the pointer's position inside the picture
    // A copy of the picture; null when the last fetch failed.
    QImage toImage() const;

private:
    bool initExtension();

    xcb_connection_t *m_connection;
    bool m_extensionReady = false;
    xcb_xfixes_get_cursor_image_reply_t *m_reply = nullptr;
};
