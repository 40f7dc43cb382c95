// Moves and resizes frameless windows with the mouse.
#include "NcFramelessHelper.h"

#include "FramelessWidgetData.h"

#include <QEvent>
#include <QWidget>

namespace {
// Pixels along each edge that grab a resize: wide enough to hit with a mouse,
// narrow enough to leave the window's own controls near the edge usable.
const int kDefaultBorderWidth = 5;
int g_borderWidth = kDefaultBorderWidth;
}  // namespace

NcFramelessHelper::NcFramelessHelper(QObject *parent)
    : QObject(parent)
{
}

NcFramelessHelper::~NcFramelessHelper()
{
    const QList<FramelessWidgetData *> records = state.widgets.values();
    state.widgets.clear();
    for (FramelessWidgetData *record : records) {
        record->window()->removeEventFilter(this);
        record->restoreWidget();
        delete record;
    }
}

void NcFramelessHelper::attachTo(QWidget *window)
{
    if (window == nullptr || state.widgets.contains(window))
        return;
    state.widgets.insert(window, new FramelessWidgetData(&state, window));
    window->installEventFilter(this);
    // The record must not outlive its window: nothing may touch it afterwards.
    connect(window, &QObject::destroyed, this, [this](QObject *gone) { forgetDestroyedWindow(gone); });
}

void NcFramelessHelper::detachFrom(QWidget *window)
{
    FramelessWidgetData *record = state.widgets.take(window);
    if (record == nullptr)
        return;
    disconnect(window, &QObject::destroyed, this, nullptr);
    window->removeEventFilter(this);
    record->restoreWidget();
    delete record;
}

void NcFramelessHelper::forgetDestroyedWindow(QObject *window)
{
    // The window is half destroyed: find its record by address only.
    for (auto it = state.widgets.begin(); it != state.widgets.end(); ++it) {
        if (static_cast<QObject *>(it.key()) == window) {
            delete it.value();
            state.widgets.erase(it);
            return;
        }
    }
}

void NcFramelessHelper::setMovable(bool movable)
{
    state.movable = movable;
}

bool NcFramelessHelper::isMovable() const
{
    return state.movable;
}

void NcFramelessHelper::setResizable(bool resizable)
{
    state.resizable = resizable;
}

bool NcFramelessHelper::isResizable() const
{
    return state.resizable;
}

void NcFramelessHelper::useRubberBandOnMove(bool use)
{
    state.rubberBandOnMove = use;
    updateRubberBands();
}

bool NcFramelessHelper::isUsingRubberBandOnMove() const
{
    return state.rubberBandOnMove;
}

void NcFramelessHelper::useRubberBandOnResize(bool use)
{
    state.rubberBandOnResize = use;
    updateRubberBands();
}

bool NcFramelessHelper::isUsingRubberBandOnResize() const
{
    return state.rubberBandOnResize;
}

void NcFramelessHelper::updateRubberBands()
{
    for (FramelessWidgetData *record : qAsConst(state.widgets))
        record->updateRubberBandStatus();
}

void NcFramelessHelper::setBorderWidth(int width)
{
    if (width >= 0)
        g_borderWidth = width;
}

int NcFramelessHelper::borderWidth()
{
    return g_borderWidth;
}

bool NcFramelessHelper::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Leave:
    case QEvent::HoverMove:
        break;
    default:
        return false;
    }
    // Only windows are keys; a child widget's events never match.
    FramelessWidgetData *record = state.widgets.value(qobject_cast<QWidget *>(watched), nullptr);
    if (record != nullptr)
        record->handleEvent(event);
    return false;
}
