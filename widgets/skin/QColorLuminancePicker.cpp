// The value strip of the colour page.
#include "QColorLuminancePicker.h"

#include "ColorPickerGeometry.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {
const int kInitialLevel = 100;
const int kMaxLevel = 255;
// The strip picture leaves room for the marker on the right and the insets of
// the scale at the top and the bottom.
const int kStripWidthLoss = 7;
const int kStripHeightLoss = 8;
const int kStripLeft = 1;
// The marker's column and the triangle's half height.
const int kMarkerWidth = 5;
}  // namespace

QColorLuminancePicker::QColorLuminancePicker(QWidget *parent)
    : QWidget(parent), m_value(kInitialLevel), m_hue(kInitialLevel), m_saturation(kInitialLevel)
{
}

QColorLuminancePicker::~QColorLuminancePicker() = default;

void QColorLuminancePicker::setCol(int h, int s, int v)
{
    m_value = v;
    m_hue = h;
    m_saturation = s;
    // Dropping the cached strip makes paintStrip build it again with the new hue and saturation on
    // the next paint. Neither setCol overload emits a signal, so values fed in from outside never
    // echo back.
    m_strip.reset();
    update();
}

void QColorLuminancePicker::setCol(int h, int s)
{
    // Only hue and saturation change; the current value is kept.
    setCol(h, s, m_value);
}

void QColorLuminancePicker::pickAt(int y)
{
    // The value is compared before clamping, so a drag that stays above the scale emits nothing
    // more once 255 is stored.
    const int picked = ColorPickerGeometry::valueAtY(y, height());
    // Compared before clamping: dragging above the scale keeps reporting 255.
    if (picked == m_value)
        return;
    // The stored value always stays within 0..255, even when y lies outside the scale.
    m_value = qBound(0, picked, kMaxLevel);
    m_strip.reset();
    // The strip is repainted at once, before newHsv and then newVal are emitted in that order.
    repaint();
    emit newHsv(m_hue, m_saturation, m_value);
    emit newVal(m_value);
}

void QColorLuminancePicker::mousePressEvent(QMouseEvent *event)
{
    pickAt(qRound(event->localPos().y()));
}

void QColorLuminancePicker::mouseMoveEvent(QMouseEvent *event)
{
    // A move changes the value only while some button is held.
    if (event->buttons() != Qt::NoButton)
        pickAt(qRound(event->localPos().y()));
}

void QColorLuminancePicker::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    paintStrip(painter);
    paintMarker(painter);
}

void QColorLuminancePicker::paintStrip(QPainter &painter)
{
    const QSize stripSize(width() - kStripWidthLoss, height() - kStripHeightLoss);
    // A widget narrower than 7 or shorter than 8 pixels gets no strip, but the marker is still
    // painted.
    if (stripSize.isEmpty())
        return;
    // The strip is rebuilt only when it was dropped or the widget was resized.
    if (!m_strip || m_strip->size() != stripSize) {
        QImage image(stripSize, QImage::Format_RGB32);
        const int hue = ColorPickerGeometry::paintableHue(m_hue);
        const int saturation = qBound(0, m_saturation, kMaxLevel);
        for (int row = 0; row < image.height(); ++row) {
            // The strip is drawn kStripInset pixels down, so image row r sits at widget y r +
            // kStripInset. That row's value comes from its widget y, matching what pickAt would
            // choose there.
            const int value = qBound(0, ColorPickerGeometry::valueAtY(row + ColorPickerGeometry::kStripInset, height()),
                                     kMaxLevel);
            const QRgb colour = QColor::fromHsv(hue, saturation, value).rgb();
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(row));
            // Each row has a single colour, so the whole scanline is filled at once.
            std::fill(line, line + image.width(), colour);
        }
        m_strip.reset(new QPixmap(QPixmap::fromImage(image)));
    }
    painter.drawPixmap(kStripLeft, ColorPickerGeometry::kStripInset, *m_strip);
}

void QColorLuminancePicker::paintMarker(QPainter &painter)
{
    const int w = width();
    const QColor ink = palette().color(QPalette::WindowText);
    painter.setPen(ink);
    painter.setBrush(ink);
    // The marker column is cleared to the background first, so the old triangle does not stay.
    painter.eraseRect(w - kMarkerWidth, 0, kMarkerWidth, height());
    const int y = ColorPickerGeometry::yOfValue(m_value, height());
    // The tip points left at the strip and the base lies on the right edge. For width 30 and y 50
    // the points are (25,50), (30,55) and (30,45).
    const QPoint triangle[3] = {QPoint(w - kMarkerWidth, y), QPoint(w, y + kMarkerWidth), QPoint(w, y - kMarkerWidth)};
    painter.drawPolygon(triangle, 3);
}
