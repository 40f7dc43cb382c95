#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// The hue and saturation field of the colour page: hue runs from 360 at the left
// to 0 at the right, saturation from 255 at the top to 0 at the bottom, painted at
// the current value, with a cross on the current colour.
class QColorPickerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QColorPickerWidget(QWidget *parent = nullptr);

    int hue() const { return m_hue; }
    int saturation() const { return m_saturation; }
    int value() const { return m_value; }

signals:
    void newCol(int h, int s);
    void newCol(int h, int s, int v);
    void newCol(QRgb rgb);
    void newCol(QColor color);

public slots:
    // A colour from outside: moves the field and the strip, writes nothing.
    void setColor(QColor color);
    void setCol(int h, int s);
    void setCol(int h, int s, int v);
    void setVal(int nval);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool store(int h, int s, int v);
    void pickAt(const QPoint &widgetPoint);
    QColor currentColor() const;
    void paintCross(QPainter &painter) const;

    int m_hue;
    int m_saturation;
    int m_value;
    QPixmap m_field;  // the last painted field
};
