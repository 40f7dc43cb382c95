// Where a global point lies relative to a window's frame rectangle.
#include "EdgeHit.h"

EdgeHit EdgeHit::test(const QPoint &global, const QRect &frame, int borderWidth)
{
    const int gx = global.x();
    const int gy = global.y();
    const int x = frame.x();
    const int y = frame.y();
    const int w = frame.width();
    const int h = frame.height();
    const int b = borderWidth;

    EdgeHit hit;
    // Both bounds are inclusive. With x = 100, w = 400 and b = 5, left covers 100..105 and right
    // covers 495..500, where 500 lies one past the last column, 499.
    hit.left = gx >= x && gx <= x + b;
    hit.right = gx >= x + w - b && gx <= x + w;
    hit.top = gy >= y && gy <= y + b;
    hit.bottom = gy >= y + h - b && gy <= y + h;
    hit.topLeft = hit.top && hit.left;
    hit.topRight = hit.top && hit.right;
    hit.bottomLeft = hit.bottom && hit.left;
    hit.bottomRight = hit.bottom && hit.right;
    // A corner is set only together with both of its edges, so every corner hit also sets anyEdge.
    hit.anyEdge = hit.left || hit.right || hit.top || hit.bottom;
    return hit;
}
