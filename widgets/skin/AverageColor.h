#pragma once

#include <QColor>

class QImage;
class QPixmap;

// The average colour of a background picture: the red, green and blue sums over
// every pixel, each divided by the pixel count (integer division), alpha 255. A
// picture without pixels gives black. The sums are 64-bit: a 32-bit sum overflows
// beyond about 8.4 million white pixels (a 4K picture).
QColor averageColor(const QImage &image);
QColor averageColor(const QPixmap &picture);
