#pragma once

// Where a colour sits on the colour page: the hue and saturation field (hue 360
// at the left edge down to 0 at the right, saturation 255 at the top down to 0 at
// the bottom) and the value strip (255 at y = 4 down to 0 at y = height - 5).
// Pure integer arithmetic that truncates toward zero. A field one pixel wide or
// tall, or a strip of nine pixels or fewer, has no span to divide by; it is taken
// as one pixel, so tiny layouts never divide by zero.
namespace ColorPickerGeometry {

// The strip's scale starts this far below the widget's top and ends this far
// above its bottom (room for the value marker's triangle).
const int kStripInset = 4;

int hueAtX(int x, int contentsWidth);            // 0..360; 360 is hue 0 again
int saturationAtY(int y, int contentsHeight);    // 0..255 inside the field
int xOfHue(int hue, int contentsWidth);
int yOfSaturation(int saturation, int contentsHeight);

int valueAtY(int y, int stripHeight);            // 255 at y = 4, 0 at y = h - 5
int yOfValue(int value, int stripHeight);

// The hue to paint: 360 is the same colour as 0, and QColor only takes 0..359.
int paintableHue(int hue);

}  // namespace ColorPickerGeometry
