#pragma once

#include "FrameHitTest.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

// Makes a frameless window movable by its caption zone and resizable by its
// bands. Installed on the application, it sees the mouse over every child widget
// (the web view reaches into the bands): a press in a zone is kept from the
// widget beneath, and once the mouse is dragged the window manager takes over the
// move or resize. Without a window manager the window follows the mouse itself.
// A double click in a zone toggles maximised and normal.
class FramelessDragFilter : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<bool()> publishButtonVisible;
        std::function<void()> toggleMaximised;
    };

    FramelessDragFilter(QWidget *window, Hooks hooks);

    // The zone under a global position, by the window's current state.
    FrameZone zoneAtGlobal(const QPoint &globalPos) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsToWindow(QObject *watched) const;
    void startDrag(const QPoint &globalPos);
    void followMouse(const QPoint &globalPos);
    void updateCursor(FrameZone zone);

    QPointer<QWidget> m_window;
    Hooks m_hooks;
    FrameZone m_pressedZone = FrameZone::None;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
    bool m_selfDragging = false;  // no window manager took the drag: we move the window
    bool m_cursorOverridden = false;
};
