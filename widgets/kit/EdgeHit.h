#pragma once

#include <QPoint>
#include <QRect>

// Where a global point lies relative to a window's frame rectangle. Each band is
// borderWidth + 1 pixels wide: the left and top bands start on the frame's first
// column and row, the right and bottom bands reach one pixel beyond the frame.
struct EdgeHit
{
    bool anyEdge = false;
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
    bool topLeft = false;
    bool bottomLeft = false;
    bool topRight = false;
    bool bottomRight = false;

    static EdgeHit test(const QPoint &global, const QRect &frame, int borderWidth);
    void reset() { *this = EdgeHit(); }
};
