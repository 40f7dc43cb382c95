#pragma once

class QWidget;

// Gives the window its native window and asks the window system to blur what lies
// behind it. X11 has no such service and the kit's frames are painted opaque, so
// on Linux only the native window is created.
void enableBlurBehindWindow(QWidget *window);
