#pragma once

#include "EdgeHit.h"

#include <QPoint>
#include <QRect>

class QEvent;
class QHoverEvent;
class QMouseEvent;
class QRubberBand;
class QWidget;

struct FramelessMoverState;

// The mover's record of one attached window: replaces the window's flags with a
// frameless set on creation and follows the mouse to move or resize it.
class FramelessWidgetData
{
public:
    FramelessWidgetData(FramelessMoverState *state, QWidget *window);
    ~FramelessWidgetData();  // deletes the rubber band; never touches the window

    QWidget *window() const { return widget; }

    void handleEvent(QEvent *event);
    // Creates or deletes the rubber band to match the mover's two rubber-band flags.
    void updateRubberBandStatus();
    // Gives the window back its flags, tracking and hover state.
    void restoreWidget();

    FramelessWidgetData(const FramelessWidgetData &) = delete;
    FramelessWidgetData &operator=(const FramelessWidgetData &) = delete;

private:
    void handleMousePress(QMouseEvent *event);
    void handleMouseRelease(QMouseEvent *event);
    void handleMouseMove(QMouseEvent *event);
    void handleLeave();
    void handleHoverMove(QHoverEvent *event);
    void abandonDrag();
    void moveTo(const QPoint &global);
    void resizeTo(const QPoint &global);
    void updateCursorShape(const QPoint &global);

    FramelessMoverState *moverState;
    QRubberBand *rubberBand;
    bool leftButtonDown;
    QWidget *widget;
    QPoint dragOffset;
    EdgeHit pressEdges;
    EdgeHit hoverEdges;
    bool cursorChanged;
    int savedFlags;  // Qt::WindowFlags before attaching
};
