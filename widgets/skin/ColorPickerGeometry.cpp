// Where a colour sits on the colour page's field and strip.
#include "ColorPickerGeometry.h"

#include <QtGlobal>

namespace ColorPickerGeometry {

namespace {
const int kFullHue = 360;
const int kFullLevel = 255;
// The strip's scale spans its height minus the two insets and one pixel.
const int kStripSpanLoss = 2 * kStripInset + 1;

// A span of zero pixels or less (a one-pixel field, a nine-pixel strip) counts as one.
int span(int pixels)
{
    return qMax(1, pixels);
}
}  // namespace

int hueAtX(int x, int contentsWidth)
{
    return kFullHue - x * kFullHue / span(contentsWidth - 1);
}

int saturationAtY(int y, int contentsHeight)
{
    return kFullLevel - y * kFullLevel / span(contentsHeight - 1);
}

int xOfHue(int hue, int contentsWidth)
{
    return (kFullHue - hue) * (contentsWidth - 1) / kFullHue;
}

int yOfSaturation(int saturation, int contentsHeight)
{
    return (kFullLevel - saturation) * (contentsHeight - 1) / kFullLevel;
}

int valueAtY(int y, int stripHeight)
{
    return kFullLevel - (y - kStripInset) * kFullLevel / span(stripHeight - kStripSpanLoss);
}

int yOfValue(int value, int stripHeight)
{
    return kStripInset + (kFullLevel - value) * (stripHeight - kStripSpanLoss) / kFullLevel;
}

int paintableHue(int hue)
{
    return ((hue % kFullHue) + kFullHue) % kFullHue;
}

}  // namespace ColorPickerGeometry
