/*
 * Reads the mouse cursor's picture, position and serial from the X server through XFixes over xcb.
 * The constructor checks once for XFixes 2.0 or later. Each fetch() then replaces the one stored
 * reply. serial(), position(), hotSpot() and toImage() all read that reply, and give 0, a default
 * point or a null image while none is held. The reply is allocated by xcb and freed here on each
 * fetch and in the destructor.
 */
#include "X11CursorImage.h"

#include "VyxLog.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>

namespace {
// GetCursorImage exists from XFixes 2.0; ask for the newest version we know so
// the server enables everything it has.
const uint32_t kXFixesMajor = XCB_XFIXES_MAJOR_VERSION;
const uint32_t kXFixesMinor = XCB_XFIXES_MINOR_VERSION;
// Cursor image requests need server XFixes major version 2 or later; the minor version is not
// checked.
const uint32_t kNeededMajor = 2;
}

X11CursorImage::X11CursorImage(xcb_connection_t *connection)
    : m_connection(connection)
{
    // A null connection or a failed check leaves the extension off, so every fetch returns false
    // without a request.
    m_extensionReady = m_connection != nullptr && initExtension();
}

X11CursorImage::~X11CursorImage()
{
    std::free(m_reply);
}

bool X11CursorImage::initExtension()
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (extension == nullptr || !extension->present) {
        VYX_WARN("the X server has no XFixes extension; the mouse cursor is not drawn");
        return false;
    }
    // XFixes requires the version query before any other request.
    xcb_xfixes_query_version_reply_t *version = xcb_xfixes_query_version_reply(
        m_connection, xcb_xfixes_query_version(m_connection, kXFixesMajor, kXFixesMinor), nullptr);
    // A missing version reply counts as too old.
    const bool usable = version != nullptr && version->major_version >= kNeededMajor;
    std::free(version);
    if (!usable)
        VYX_WARN("the X server's XFixes is too old for cursor pictures; the mouse cursor is not drawn");
    return usable;
}

bool X11CursorImage::fetch()
{
    std::free(m_reply);
    m_reply = nullptr;
    if (!m_extensionReady)
        return false;
    m_reply = xcb_xfixes_get_cursor_image_reply(
        m_connection, xcb_xfixes_get_cursor_image(m_connection), nullptr);
    if (m_reply == nullptr)
        return false;
    const int pixelCount = xcb_xfixes_get_cursor_image_cursor_image_length(m_reply);
    // The reply must carry at least width*height pixels because toImage copies exactly that many;
    // a 32x32 cursor needs 1024.
    if (pixelCount < int(m_reply->width) * int(m_reply->height)) {
        std::free(m_reply);
        m_reply = nullptr;
        return false;
    }
    return true;
}

uint32_t X11CursorImage::serial() const
{
    return m_reply != nullptr ? m_reply->cursor_serial : 0;
}

QPoint X11CursorImage::position() const
{
    return m_reply != nullptr ? QPoint(m_reply->x, m_reply->y) : QPoint();
}

QPoint X11CursorImage::hotSpot() const
{
    return m_reply != nullptr ? QPoint(m_reply->xhot, m_reply->yhot) : QPoint();
}

QImage X11CursorImage::toImage() const
{
    if (m_reply == nullptr || m_reply->width == 0 || m_reply->height == 0)
        return QImage();
    QImage image(m_reply->width, m_reply->height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    // One 32-bit premultiplied ARGB value per pixel in host order: the layout of
    // Format_ARGB32_Premultiplied, row after row with no padding.
    const uint32_t *pixels = xcb_xfixes_get_cursor_image_cursor_image(m_reply);
    // Each source row is width pixels of 4 bytes, for example 128 bytes for a 32-pixel-wide
    // cursor.
    const size_t rowBytes = size_t(m_reply->width) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), pixels + size_t(y) * m_reply->width, rowBytes);
    return image;
}
