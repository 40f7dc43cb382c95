#pragma once

#include <QColor>
#include <QPixmap>
#include <QToolButton>

class QTimeLine;

// A borderless tool button whose four looks (normal, hover, pressed, disabled)
// are the four equal columns of one sprite picture.
class MToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit MToolButton(QWidget *parent = nullptr);
    ~MToolButton() override;

    // Cuts the sprite into its four columns and sizes the button to one column.
    void setSprite(const QPixmap &sprite);
    // Shows column state: 0 normal, 1 hover, 2 pressed, 3 disabled; others show nothing.
    void setStateIcon(int state);

public slots:
    void frameChanged(int frame);
    void finished();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showColumn(const QPixmap &column);

    QPixmap normal;
    QPixmap hover;
    QPixmap pressed;
    QPixmap disabled;
    QColor textColor;
    QTimeLine *fadeTimeLine;
};
