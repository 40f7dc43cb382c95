#pragma once

#include <QHash>

class FramelessWidgetData;
class QWidget;

// The settings of one mover, shared by all the windows attached to it.
struct FramelessMoverState
{
    QHash<QWidget *, FramelessWidgetData *> widgets;  // owns the records
    bool movable = true;
    bool resizable = true;
    bool rubberBandOnResize = false;
    bool rubberBandOnMove = false;
};
