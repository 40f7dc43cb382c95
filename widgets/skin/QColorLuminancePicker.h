#pragma once

#include <QWidget>

#include <memory>

class QPixmap;

// The value strip of the colour page: the current hue and saturation from value
// 255 at the top of its scale to 0 at the bottom, with a triangle marking the
// current value on its right.
class QColorLuminancePicker : public QWidget
{
    Q_OBJECT

public:
    explicit QColorLuminancePicker(QWidget *parent = nullptr);
    ~QColorLuminancePicker() override;

    int value() const { return m_value; }

signals:
    void newHsv(int h, int s, int v);
    void newVal(int v);

public slots:
    void setCol(int h, int s, int v);
    void setCol(int h, int s);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void pickAt(int y);
    void paintStrip(QPainter &painter);
    void paintMarker(QPainter &painter);

    int m_value;
    int m_hue;
    int m_saturation;
    std::unique_ptr<QPixmap> m_strip;  // dropped whenever hue, saturation or value change
};
