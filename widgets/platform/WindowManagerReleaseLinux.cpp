// Releasing a modal window from the X11 window manager before Qt hides it.
#include "WindowManagerRelease.h"

#include "VyxLog.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// A window manager takes the frame down within a few milliseconds; one that
// keeps it longer is not waited for past this.
const int kFrameWaitMs = 250;
// Between two looks at the frame.
const int kFramePollMs = 2;

struct ConnectionCloser {
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

// A connection of our own: window ids are the server's, so any client may unmap
// the window, and Qt's connection is left alone.
xcb_connection_t *connection()
{
    static std::unique_ptr<xcb_connection_t, ConnectionCloser> own;
    static bool tried = false;
    if (!tried) {
        tried = true;
        xcb_connection_t *opened = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(opened) != 0) {
            VYX_WARN("no second connection to the X display; dialogs close the usual way");
            xcb_disconnect(opened);
        } else {
            own.reset(opened);
        }
    }
    return own.get();
}

// The window the window manager put the window in, or none when it sits
// directly on the root window (no window manager, or one that does not frame).
xcb_window_t frameOf(xcb_connection_t *c, xcb_window_t window)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (tree == nullptr)
        return XCB_WINDOW_NONE;
    xcb_window_t frame = XCB_WINDOW_NONE;
    if (tree->parent != tree->root)
        frame = tree->parent;
    std::free(tree);
    return frame;
}

// True while the frame still stands on the screen.
bool frameShown(xcb_connection_t *c, xcb_window_t frame)
{
    xcb_generic_error_t *error = nullptr;
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, frame), &error);
    std::free(error);  // a frame already destroyed: the answer is BadWindow
    if (attributes == nullptr)
        return false;
    const bool shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return shown;
}

}  // namespace

void releaseFromWindowManager(QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || window->windowHandle() == nullptr)
        return;
    xcb_connection_t *c = connection();
    if (c == nullptr)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t frame = frameOf(c, id);
    xcb_unmap_window(c, id);
    xcb_flush(c);
    if (frame == XCB_WINDOW_NONE)
        return;
    QElapsedTimer waited;
    waited.start();
    while (frameShown(c, frame)) {
        if (waited.elapsed() > kFrameWaitMs) {
            VYX_TRACE("the window manager kept a closed dialog's frame for %d ms", kFrameWaitMs);
            return;
        }
        QThread::msleep(kFramePollMs);
    }
}
