#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

class QMenu;

// The half-transparent copy of the main window that the user drags over a
// background picture in the own-background dialog. A double-click or the context
// menu's first item saves; its second item cancels.
class QKSkinSimulationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QKSkinSimulationWidget(QWidget *parent = nullptr);

    // Takes the picture's colours at alpha 150 and fits the widget to its size.
    void setImage(const QImage &picture);
    QMenu *contextMenu() const { return m_menu; }

signals:
    void sigSave();
    void sigCancel();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void moveToGlobal(const QPoint &globalTopLeft);

    QPoint m_dragOffset;  // mouse position minus the preview's top-left corner, on the screen
    QImage m_picture;
    QMenu *m_menu;
};
