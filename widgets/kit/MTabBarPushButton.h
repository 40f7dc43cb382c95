#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QTimeLine>


// One tab of MTabBar: an icon over a text on a pale gradient whose alpha fades in
// on hover and selection. The bar also uses one as its sliding highlight.
class MTabBarPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit MTabBarPushButton(QWidget *parent = nullptr);

    void setSelected(bool on);
    bool isSelected() const { return selected; }
    int currentAlpha() const { return alpha; }

    QPixmap icon;
    int index = 0;
    bool isHighlight = false;
    QString text;

signals:
    void select(int num);

public slots:
    void frameChanged(int frame);
    void finished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void startFade(QTimeLine::Direction direction);
    QColor textColorFromTheme() const;

    const int fixedHeight;
    bool selected = false;
    QTimeLine *fadeTimeLine;
    int alphaStep = 0;
    int alpha = 0;
    const int frameCount;
    const int spacing;
};
