#pragma once

class QWidget;

// Takes a shown modal window out of the window manager's hands before Qt hides
// it, and waits (briefly) until the window manager has taken down the frame it
// put around the window.
//
// Qt, when it hides a modal window on X11, looks at what lies under the pointer
// to tell that window it was entered; the pointer is usually over the dialog's
// own frame, which the window manager destroys at the same moment, and Qt's
// question about it then fails with "XCB error: 3 (BadWindow)". Once the frame
// is gone Qt finds the window beneath instead. Does nothing off X11.
void releaseFromWindowManager(QWidget *window);
