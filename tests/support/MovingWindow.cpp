/*
 * Opens its own X connection, then creates and maps an override-redirect window, and step() moves
 * it along a zigzag path. Each request is flushed at once so the server acts on it.
 */
#include "MovingWindow.h"

namespace {

const int kWidth = 120;
const int kHeight = 90;
const int kTop = 100;
const int kStepPixels = 7;

} // namespace

MovingWindow::MovingWindow(const QSize &area) : m_area(area)
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    // XCB takes the values in mask bit order, so the back pixel comes before override-redirect.
    const uint32_t values[] = {0x00D04010u, 1};  // orange background, override-redirect
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, kTop, kWidth, kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(m_connection, m_window);
    xcb_flush(m_connection);
}

MovingWindow::~MovingWindow()
{
    if (m_window != 0)
        xcb_destroy_window(m_connection, m_window);
    xcb_disconnect(m_connection);
}

void MovingWindow::step()
{
    // x wraps within the area width minus 120, so the area must be wider than the window. With
    // width 640, x 518 steps to 525 % 520 = 5. y follows x/3 modulo 200 below the top.
    m_x = (m_x + kStepPixels) % (m_area.width() - kWidth);
    const uint32_t position[] = {uint32_t(m_x), uint32_t(kTop + (m_x / 3) % 200)};
    xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    xcb_flush(m_connection);
}
