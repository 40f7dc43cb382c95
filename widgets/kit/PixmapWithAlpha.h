#pragma once

#include <QPixmap>

// A copy of the picture with every pixel's alpha multiplied by alpha / 255 and the
// colours kept. Alpha is clamped to 0..255.
QPixmap pixmapWithAlpha(const QPixmap &pixmap, int alpha);
