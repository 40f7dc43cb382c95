/*
 * Grabs rectangles of the X root window as Format_RGB32 QImages over xcb. The constructor connects
 * to the display named by the environment, picks that screen's root, checks that its pixel layout
 * matches RGB32 and probes the MIT-SHM extension. grab() clips the rectangle to the screen and
 * fills any off-screen part with black. It takes the on-screen part through a pooled shared-memory
 * segment when possible, otherwise from the connection's GetImage reply. The image wraps the
 * segment's or the reply's bytes, which are given back or freed when it lets go. A refused segment
 * turns shared memory off until setSharedMemoryEnabled is called.
 */
#include "X11ScreenGrabber.h"

#include "VyxLog.h"
#include "X11ShmSegment.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
// The only pixel layout we convert: 32 bits per pixel, x8r8g8b8 in least
// significant byte order, which is QImage::Format_RGB32 byte for byte. Every
// 24- and 32-bit TrueColor X server on little-endian machines uses it.
const int kBitsPerPixel = 32;
const uint32_t kRedMask = 0x00FF0000u;
const uint32_t kGreenMask = 0x0000FF00u;
const uint32_t kBlueMask = 0x000000FFu;
// A plane mask with every bit set asks for all planes of each pixel.
const uint32_t kAllPlanes = 0xFFFFFFFFu;
// Segments kept for grabs: one the latest image holds, one to grab into, and,
// when a grab fills the output and so is the composed frame itself, those the
// broadcast's frame history holds (300 ms at up to 30 frames a second) and the
// frame being converted. Segments are only made while images are held that long;
// beyond this the grab goes through the connection.
const size_t kMaxSegments = 16;

// Cleanup function handed to QImage: frees the xcb reply whose bytes the image wrapped.
void freeReply(void *reply)
{
    std::free(reply);
}

// The server's bits per pixel for a depth, from its pixmap formats; 0 when the depth is not
// listed, which fails the layout check.
int bitsPerPixelForDepth(const xcb_setup_t *setup, uint8_t depth)
{
    xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup);
    for (; it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    }
    return 0;
}

// Searches the visuals of every allowed depth for the id; null when none matches.
const xcb_visualtype_t *findVisual(const xcb_screen_t *screen, xcb_visualid_t id)
{
    xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screen);
    for (; depths.rem > 0; xcb_depth_next(&depths)) {
        xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data);
        for (; visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id)
                return visuals.data;
        }
    }
    return nullptr;
}
}

X11ScreenGrabber::X11ScreenGrabber()
{
    int screenNumber = 0;
    // A null display name means the DISPLAY variable; screenNumber receives the screen it names,
    // for example 1 for ":0.1".
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an errored connection object rather than null, so that object is still
    // disconnected to free it.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        VYX_ERROR("cannot connect to the X server (is DISPLAY set?)");
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Walks the roots to the requested screen; running out of screens leaves rem at 0.
    for (int i = 0; i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(connection);
        VYX_ERROR("the X server has no screen %d", screenNumber);
        return;
    }
    // Only a fully opened connection is kept. m_connection stays null on every failure above, and
    // grab, screenSize and windowOrigin check it.
    m_connection = connection;
    m_root = it.data->root;
    // Both checks run once here; grab refuses every request while the layout is unsupported.
    m_layoutSupported = checkPixelLayout();
    m_shmReady = initSharedMemory();
}

X11ScreenGrabber::~X11ScreenGrabber()
{
    dropSegments();
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

bool X11ScreenGrabber::initSharedMemory()
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_shm_id);
    // Any version reply counts as present, whatever version it reports.
    if (extension == nullptr || !extension->present)
        return false;
    xcb_shm_query_version_reply_t *version =
        xcb_shm_query_version_reply(m_connection, xcb_shm_query_version(m_connection), nullptr);
    const bool present = version != nullptr;
    std::free(version);
    return present;
}

void X11ScreenGrabber::setSharedMemoryEnabled(bool enabled)
{
    // Segments are detached whether this enables or disables, so a re-enable starts with an empty
    // pool.
    dropSegments();
    m_shmReady = enabled && m_connection != nullptr && initSharedMemory();
}

void X11ScreenGrabber::dropSegments()
{
    for (X11ShmSegment *segment : m_segments)
        segment->detach(m_connection);
    m_segments.clear();
}

X11ShmSegment *X11ScreenGrabber::freeSegment(int bytes)
{
    // Looks only at the first segment not lent to an image. It is kept when large enough,
    // otherwise dropped so a larger one replaces it. Example: with a lent 8 MB segment and a free
    // 4 MB one, a 6 MB request drops the 4 MB segment and creates a 6 MB one.
    for (size_t i = 0; i < m_segments.size(); ++i) {
        X11ShmSegment *segment = m_segments[i];
        if (segment->isLent())
            continue;
        if (segment->bytes() >= bytes)
            return segment;
        // Too small for the rectangle now grabbed: make room for a larger one.
        segment->detach(m_connection);
        m_segments.erase(m_segments.begin() + std::ptrdiff_t(i));
        break;
    }
    // When 16 segments exist and none was free, no new one is made; the caller then grabs through
    // the connection.
    if (m_segments.size() >= kMaxSegments)
        return nullptr;
    X11ShmSegment *segment = X11ShmSegment::create(m_connection, bytes);
    if (segment == nullptr) {
        VYX_WARN("the X server refused a shared-memory segment; screen grabs go through the connection");
        // Switching shared memory off sends this grab, through grabOnScreen, and every later one
        // to the connection.
        m_shmReady = false;
        return nullptr;
    }
    m_segments.push_back(segment);
    return segment;
}

bool X11ScreenGrabber::checkPixelLayout()
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // Finds the screen whose root the constructor chose.
    for (; it.rem > 0; xcb_screen_next(&it)) {
        if (it.data->root == m_root)
            break;
    }
    const xcb_screen_t *screen = it.data;
    const xcb_visualtype_t *visual = findVisual(screen, screen->root_visual);
    // Requires little-endian byte order, 32 bits per pixel at the root depth and x8r8g8b8 masks,
    // which are exactly the bytes of Format_RGB32.
    const bool supported = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST
        && bitsPerPixelForDepth(setup, screen->root_depth) == kBitsPerPixel
        && visual != nullptr && visual->red_mask == kRedMask
        && visual->green_mask == kGreenMask && visual->blue_mask == kBlueMask;
    if (!supported)
        VYX_ERROR("unsupported X screen pixel layout (depth %d); screen capture needs a 24-bit TrueColor screen",
                  int(screen->root_depth));
    return supported;
}

QSize X11ScreenGrabber::screenSize()
{
    if (m_connection == nullptr)
        return QSize();
    // Asked of the server on every call, so the next grab sees a resolution change.
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr);
    if (geometry == nullptr)
        return QSize();
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    return size;
}

// Translates the window's top-left corner to root coordinates; window id 0 or a failed request
// gives (0, 0).
QPoint X11ScreenGrabber::windowOrigin(uint32_t windowId)
{
    if (m_connection == nullptr || windowId == 0)
        return QPoint(0, 0);
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, windowId, m_root, 0, 0), nullptr);
    if (reply == nullptr)
        return QPoint(0, 0);
    const QPoint origin(reply->dst_x, reply->dst_y);
    std::free(reply);
    return origin;
}

QImage X11ScreenGrabber::grab(const QRect &rect)
{
    if (m_connection == nullptr || !m_layoutSupported || rect.isEmpty())
        return QImage();
    // Example: on a 1920x1080 screen, rect (-50, 10, 200, 100) clips to (0, 10, 150, 100). That
    // differs from rect, so the image is assembled below.
    const QRect screen(QPoint(0, 0), screenSize());
    const QRect area = rect.intersected(screen);
    // A rectangle fully on screen needs no copy: the grabbed image is returned as it is.
    if (area == rect)
        return grabOnScreen(area);

    QImage image(rect.size(), QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    // Off-screen parts stay black.
    image.fill(Qt::black);
    if (area.isEmpty())
        return image;
    const QImage part = grabOnScreen(area);
    if (part.isNull())
        return QImage();
    // In that example left is 50 and top is 0, so each of the 100 rows copies 600 bytes starting
    // 200 bytes into the row.
    const int left = area.x() - rect.x();
    const int top = area.y() - rect.y();
    const int rowBytes = area.width() * 4;
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(image.scanLine(top + y) + left * 4, part.constScanLine(y), size_t(rowBytes));
    return image;
}

QImage X11ScreenGrabber::grabOnScreen(const QRect &area)
{
    // If shared memory fails but stays enabled, its null image is returned. Only when it was
    // switched off does this grab retry through the connection.
    if (m_shmReady) {
        const QImage image = grabThroughSharedMemory(area);
        if (!image.isNull() || m_shmReady)
            return image;
    }
    return grabThroughConnection(area);
}

QImage X11ScreenGrabber::grabThroughSharedMemory(const QRect &area)
{
    // 32-bit pixels have no row padding: each row is width * 4 bytes.
    const int bytesPerLine = area.width() * 4;
    // For example, a 1920x1080 grab needs 1920*4*1080 = 8294400 bytes.
    X11ShmSegment *segment = freeSegment(bytesPerLine * area.height());
    if (segment == nullptr)
        return m_shmReady ? grabThroughConnection(area) : QImage();
    // Offsets and sizes are cast to the protocol's 16-bit fields; the pixels land in the segment
    // at offset 0, not in the reply.
    xcb_shm_get_image_cookie_t cookie = xcb_shm_get_image(
        m_connection, m_root, int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
        uint16_t(area.height()), kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->serverId(), 0);
    xcb_generic_error_t *error = nullptr;
    xcb_shm_get_image_reply_t *reply = xcb_shm_get_image_reply(m_connection, cookie, &error);
    if (reply == nullptr) {
        VYX_WARN("shared-memory screen grab of %dx%d at (%d, %d) refused (X error %d)", area.width(),
                 area.height(), area.x(), area.y(), error != nullptr ? int(error->error_code) : -1);
        std::free(error);
        return QImage();
    }
    // This reply carries only the image's metadata; the pixels are already in the segment.
    std::free(reply);
    // The image borrows the segment until it is let go; the segment is not grabbed
    // into again before that.
    segment->lend();
    // Qt calls giveBack with the segment once the last image sharing these bytes is destroyed,
    // which ends the loan.
    return QImage(segment->data(), area.width(), area.height(), bytesPerLine, QImage::Format_RGB32,
                  &X11ShmSegment::giveBack, segment);
}

QImage X11ScreenGrabber::grabThroughConnection(const QRect &area)
{
    xcb_get_image_cookie_t cookie = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
                                                  int16_t(area.x()), int16_t(area.y()),
                                                  uint16_t(area.width()), uint16_t(area.height()),
                                                  kAllPlanes);
    xcb_generic_error_t *error = nullptr;
    xcb_get_image_reply_t *reply = xcb_get_image_reply(m_connection, cookie, &error);
    if (reply == nullptr) {
        VYX_WARN("screen grab of %dx%d at (%d, %d) refused (X error %d)", area.width(), area.height(),
                 area.x(), area.y(), error != nullptr ? int(error->error_code) : -1);
        std::free(error);
        return QImage();
    }
    // 32-bit pixels have no row padding: each row is width * 4 bytes.
    const int bytesPerLine = area.width() * 4;
    // A reply shorter than height rows of width*4 bytes would leave the image reading past its
    // data, so it is refused.
    if (xcb_get_image_data_length(reply) < bytesPerLine * area.height()) {
        std::free(reply);
        return QImage();
    }
    // The image borrows the reply's bytes and frees the reply when it lets go.
    return QImage(xcb_get_image_data(reply), area.width(), area.height(), bytesPerLine,
                  QImage::Format_RGB32, freeReply, reply);
}
