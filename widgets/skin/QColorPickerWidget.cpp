// The hue and saturation field of the colour page.
#include "QColorPickerWidget.h"

#include "ColorPickerGeometry.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {
const int kInitialLevel = 100;
const int kMaxHue = 359;
const int kMaxLevel = 255;
// The cross: two bars this long and this thick, white on dark colours.
const int kCrossLength = 20;
const int kCrossThickness = 2;
const int kCrossHalf = 9;
const int kDarkValueLimit = 127;
}  // namespace

QColorPickerWidget::QColorPickerWidget(QWidget *parent)
    : QWidget(parent), m_hue(kInitialLevel), m_saturation(kInitialLevel), m_value(kInitialLevel)
{
}

void QColorPickerWidget::setColor(QColor color)
{
    int h = 0, s = 0, v = 0;
    color.getHsv(&h, &s, &v);  // an achromatic colour has hue -1: clamped to 0
    // Only the three-int newCol is emitted here, and only when the clamped colour differs from the
    // stored one.
    if (store(h, s, v))
        emit newCol(m_hue, m_saturation, m_value);
}

void QColorPickerWidget::setCol(int h, int s)
{
    // The current value is kept.
    setCol(h, s, m_value);
}

void QColorPickerWidget::setCol(int h, int s, int v)
{
    // Nothing is emitted when the clamped colour equals the stored one, so dragging over one spot
    // sends no repeats.
    if (!store(h, s, v))
        return;
    emit newCol(m_hue, m_saturation);
    emit newCol(m_hue, m_saturation, m_value);
    // Three overloads are sent in this order; the QRgb overload is never emitted here.
    emit newCol(currentColor());
}

// Clamps and keeps a new colour and repaints; false when nothing changed.
bool QColorPickerWidget::store(int h, int s, int v)
{
    // For example, (400, -5, 300) is stored as 359, 0, 255.
    h = qBound(0, h, kMaxHue);
    s = qBound(0, s, kMaxLevel);
    v = qBound(0, v, kMaxLevel);
    if (h == m_hue && s == m_saturation && v == m_value)
        return false;
    m_hue = h;
    m_saturation = s;
    m_value = v;
    repaint();
    return true;
}

void QColorPickerWidget::setVal(int nval)
{
    // The value is stored without clamping or a change check, and only the QColor overload is
    // emitted. currentColor and paintEvent clamp it when they read it.
    m_value = nval;
    repaint();
    emit newCol(currentColor());
}

QColor QColorPickerWidget::currentColor() const
{
    // Alpha 255 makes the colour opaque.
    return QColor::fromHsv(m_hue, m_saturation, qBound(0, m_value, kMaxLevel), 255);
}

void QColorPickerWidget::pickAt(const QPoint &widgetPoint)
{
    const QRect contents = contentsRect();
    // The point is made relative to the contents rect, so margins do not shift which hue and
    // saturation are picked.
    const QPoint p = widgetPoint - contents.topLeft();
    setCol(ColorPickerGeometry::hueAtX(p.x(), contents.width()),
           ColorPickerGeometry::saturationAtY(p.y(), contents.height()));
}

void QColorPickerWidget::mousePressEvent(QMouseEvent *event)
{
    pickAt(event->localPos().toPoint());
}

void QColorPickerWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton)
        pickAt(event->localPos().toPoint());
}

void QColorPickerWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    const QRect contents = contentsRect();
    // The field is computed pixel by pixel on every paint, at the current value.
    QImage image(size(), QImage::Format_RGB32);
    const int value = qBound(0, m_value, kMaxLevel);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int s = qBound(0, ColorPickerGeometry::saturationAtY(y, contents.height()), kMaxLevel);
        for (int x = 0; x < image.width(); ++x) {
            const int h = ColorPickerGeometry::paintableHue(ColorPickerGeometry::hueAtX(x, contents.width()));
            row[x] = QColor::fromHsv(h, s, value).rgb();
        }
    }
    // m_field keeps the last painted field.
    m_field = QPixmap::fromImage(image);
    QPainter painter(this);
    painter.drawPixmap(contents.topLeft(), m_field);
    paintCross(painter);
}

void QColorPickerWidget::paintCross(QPainter &painter) const
{
    const QRect contents = contentsRect();
    const int cx = contents.left() + ColorPickerGeometry::xOfHue(m_hue, contents.width());
    const int cy = contents.top() + ColorPickerGeometry::yOfSaturation(m_saturation, contents.height());
    // The cross is white for values below 127 and black from 127 up.
    const QColor cross = m_value < kDarkValueLimit ? Qt::white : Qt::black;
    // Both bars start 9 pixels before the centre. For a centre at (100,50), the horizontal bar
    // covers x 91..110 and y 50..51, and the vertical bar covers x 100..101 and y 41..60.
    painter.fillRect(cx - kCrossHalf, cy, kCrossLength, kCrossThickness, cross);
    painter.fillRect(cx, cy - kCrossHalf, kCrossThickness, kCrossLength, cross);
}
