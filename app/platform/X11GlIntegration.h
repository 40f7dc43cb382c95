#pragma once

// The capturer paints with QPainter only. Qt's X11 platform would otherwise prepare
// every window for OpenGL, which loads the OpenGL driver (with Mesa's software
// renderer, LLVM: some fifty megabytes resident) for nothing.
class X11GlIntegration
{
public:
    // Before the application object exists; a choice the user made in the
    // environment (QT_XCB_GL_INTEGRATION) stays.
    static void leaveUnloaded();
};
