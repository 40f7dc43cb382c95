#pragma once

#include <QPoint>
#include <QSize>

// Where a point of the frameless portal window lies: in one of the resize bands
// just inside the frame's shadow, in the caption zone that moves the window, or
// in neither (the window's own widgets answer there).
enum class FrameZone { None, TopLeft, TopRight, BottomLeft, BottomRight, Left, Right, Top, Bottom, Caption };

// pos is in window coordinates. A maximised window has no resize bands and no
// shadow; while the publish button shows, the caption zone leaves it more room.
FrameZone frameZoneAt(QPoint pos, QSize windowSize, bool maximised, bool publishButtonVisible);

bool isResizeZone(FrameZone zone);
