// Blur behind a window on Linux: X11 offers none, so the window stays as it is.
#include "BlurBehindWindow.h"

#include <QWidget>

void enableBlurBehindWindow(QWidget *window)
{
    if (window == nullptr)
        return;
    // Creating the native window is the part callers rely on (it happens at
    // construction, before the first show); there is nothing to blur on X11.
    window->winId();
}
