// Where a point of the frameless portal window lies: a resize band, the caption or the page.
#include "FrameHitTest.h"

namespace {

// Width of the frame picture's shadow; the bands begin just inside it.
const int kShadowPx = 7;
// The bands run between the shadow and this far inside it (exclusive), 3 pixels.
const int kBandSpanPx = 4;
// The caption zone leaves the caption button (the logo) clickable.
const int kCaptionLeftSkipPx = 130;
// Height of the title bar.
const int kCaptionHeightPx = 45;
// Room kept free on the right for the tool buttons, and with the publish button.
const int kRightReservePx = 120;
const int kRightReserveWithPublishPx = 200;

bool inBand(int value, int start)
{
    return start < value && value < start + kBandSpanPx;
}

FrameZone resizeZoneAt(int x, int y, int width, int height, int margin)
{
    const bool left = inBand(x, margin);
    const bool right = inBand(x, width - margin - kBandSpanPx);
    const bool top = inBand(y, margin);
    const bool bottom = inBand(y, height - margin - kBandSpanPx);
    if (left && top)
        return FrameZone::TopLeft;
    if (right && top)
        return FrameZone::TopRight;
    if (left && bottom)
        return FrameZone::BottomLeft;
    if (right && bottom)
        return FrameZone::BottomRight;
    if (left)
        return FrameZone::Left;
    if (right)
        return FrameZone::Right;
    if (top)
        return FrameZone::Top;
    if (bottom)
        return FrameZone::Bottom;
    return FrameZone::None;
}

}  // namespace

FrameZone frameZoneAt(QPoint pos, QSize windowSize, bool maximised, bool publishButtonVisible)
{
    const int margin = maximised ? 0 : kShadowPx;
    const int x = pos.x();
    const int y = pos.y();
    if (!maximised) {
        const FrameZone zone = resizeZoneAt(x, y, windowSize.width(), windowSize.height(), margin);
        if (zone != FrameZone::None)
            return zone;
    }
    const int rightReserve = publishButtonVisible ? kRightReserveWithPublishPx : kRightReservePx;
    if (x >= margin + kCaptionLeftSkipPx && x < windowSize.width() - rightReserve - margin && y >= margin
        && y < margin + kCaptionHeightPx)
        return FrameZone::Caption;
    return FrameZone::None;
}

bool isResizeZone(FrameZone zone)
{
    return zone != FrameZone::None && zone != FrameZone::Caption;
}
