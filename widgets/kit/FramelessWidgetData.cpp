// The frameless mover's record of one attached window.
#include "FramelessWidgetData.h"

#include "FramelessMoverState.h"
#include "NcFramelessHelper.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

namespace {

// The frameless set every attached window gets (0x6800), on top of its own type.
const Qt::WindowFlags kFramelessFlags =
    Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;

// Rounds the floating screen position to whole pixels, matching the integer frame geometry that
// EdgeHit tests against.
QPoint globalPosition(const QMouseEvent *event)
{
    return QPoint(qRound(event->screenPos().x()), qRound(event->screenPos().y()));
}

}  // namespace

// savedFlags keeps the flags from before the constructor replaces them, so restoreWidget can give
// them back.
FramelessWidgetData::FramelessWidgetData(FramelessMoverState *state, QWidget *window)
    : moverState(state), rubberBand(nullptr), leftButtonDown(false), widget(window),
      cursorChanged(false), savedFlags(int(window->windowFlags()))
{
    const bool wasVisible = widget->isVisible();
    // Mouse tracking delivers move events with no button held, which updateCursorShape needs in
    // order to show resize cursors over the edges.
    widget->setMouseTracking(true);
    // Keep the window's type: a window with a parent given only the frameless set
    // would turn into a child widget painted inside its parent.
    const Qt::WindowFlags type = widget->windowFlags() & Qt::WindowType_Mask;
    widget->setWindowFlags(type | kFramelessFlags);
    // WA_Hover makes Qt send the HoverMove events that handleHoverMove reacts to.
    widget->setAttribute(Qt::WA_Hover, true);
    // Creates the rubber band at once if the shared state already asks for one.
    updateRubberBandStatus();
    if (wasVisible)
        widget->show();  // changing the flags hid it
}

FramelessWidgetData::~FramelessWidgetData()
{
    delete rubberBand;
}

void FramelessWidgetData::restoreWidget()
{
    // setWindowFlags hides a visible window, so a window that was shown is shown again afterwards.
    // The rubber band is deleted and cleared.
    const bool wasVisible = widget->isVisible();
    widget->setMouseTracking(false);
    widget->setWindowFlags(Qt::WindowFlags(savedFlags));
    widget->setAttribute(Qt::WA_Hover, false);
    if (wasVisible)
        widget->show();
    delete rubberBand;
    rubberBand = nullptr;
}

void FramelessWidgetData::updateRubberBandStatus()
{
    // One band serves both moves and resizes. It exists while either flag is set, and an existing
    // band is kept rather than created again.
    const bool wanted = moverState->rubberBandOnMove || moverState->rubberBandOnResize;
    if (wanted && rubberBand == nullptr) {
        rubberBand = new QRubberBand(QRubberBand::Rectangle);
    } else if (!wanted) {
        delete rubberBand;
        rubberBand = nullptr;
    }
}

// Dispatches the five mouse and hover event types this record reacts to and ignores every other
// event.
void FramelessWidgetData::handleEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        handleMousePress(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        handleMouseRelease(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        handleMouseMove(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::Leave:
        handleLeave();
        break;
    case QEvent::HoverMove:
        handleHoverMove(static_cast<QHoverEvent *>(event));
        break;
    default:
        break;
    }
}

void FramelessWidgetData::handleMousePress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint global = globalPosition(event);
    const QRect frame = widget->frameGeometry();
    leftButtonDown = true;
    // Edges are fixed at press time, so a drag keeps resizing the edge it started on even after
    // the pointer leaves the border band.
    pressEdges = EdgeHit::test(global, frame, NcFramelessHelper::borderWidth());
    // The pointer's offset from the frame's top-left corner. A press at (530, 215) on a frame at
    // (500, 200) stores (30, 15), and moveTo keeps that grip.
    dragOffset = global - frame.topLeft();
    // A press on an edge shows the band only if resizing uses one. A press elsewhere shows it only
    // if moving does.
    const bool useBand = pressEdges.anyEdge ? moverState->rubberBandOnResize : moverState->rubberBandOnMove;
    if (useBand && rubberBand != nullptr) {
        rubberBand->setGeometry(frame);
        rubberBand->show();
    }
}

void FramelessWidgetData::handleMouseRelease(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    leftButtonDown = false;
    pressEdges.reset();
    // A visible band means the drag was previewed, so the window takes the band's geometry only
    // now.
    if (rubberBand != nullptr && rubberBand->isVisible()) {
        rubberBand->hide();
        widget->setGeometry(rubberBand->geometry());
    }
}

void FramelessWidgetData::abandonDrag()
{
    // The release went elsewhere (a popup or a grab took it): the drag is over,
    // and where a rubber band showed it, the window stays where it was.
    leftButtonDown = false;
    pressEdges.reset();
    if (rubberBand != nullptr)
        rubberBand->hide();
}

void FramelessWidgetData::handleMouseMove(QMouseEvent *event)
{
    // A move without the left button held means the release never arrived here. The drag ends
    // first, so this event only updates the cursor.
    if (leftButtonDown && !(event->buttons() & Qt::LeftButton))
        abandonDrag();
    const QPoint global = globalPosition(event);
    if (leftButtonDown) {
        // An edge press resizes only while resizing is allowed. Otherwise, including an edge press
        // with resizing off, the window moves if moving is allowed.
        if (moverState->resizable && pressEdges.anyEdge)
            resizeTo(global);
        else if (moverState->movable)
            moveTo(global);
        return;
    }
    if (moverState->resizable)
        updateCursorShape(global);
}

void FramelessWidgetData::handleLeave()
{
    // The resize cursor is kept during a drag, since the pointer can leave the window while
    // dragging.
    if (!leftButtonDown)
        widget->unsetCursor();
}

void FramelessWidgetData::handleHoverMove(QHoverEvent *event)
{
    if (moverState->resizable)
        updateCursorShape(widget->mapToGlobal(event->pos()));
}

void FramelessWidgetData::moveTo(const QPoint &global)
{
    // When moves are previewed, only the band follows the pointer, and the window follows on
    // release.
    if (moverState->rubberBandOnMove && rubberBand != nullptr) {
        rubberBand->move(global - dragOffset);
        return;
    }
    widget->move(global - dragOffset);
}

void FramelessWidgetData::resizeTo(const QPoint &global)
{
    const bool onBand = moverState->rubberBandOnResize && rubberBand != nullptr;
    // When previewing, each step starts from the band's current rectangle, so successive moves
    // build on the preview rather than on the unchanged window.
    const QRect start = onBand ? rubberBand->frameGeometry() : widget->frameGeometry();
    int left = start.left();
    int top = start.top();
    int right = start.right();    // last pixel column
    int bottom = start.bottom();  // last pixel row
    const int gx = global.x();
    const int gy = global.y();

    // Corners are tested before single edges, because a corner hit also sets both of its edges.
    if (pressEdges.topLeft) {
        left = gx;
        top = gy;
    } else if (pressEdges.bottomLeft) {
        left = gx;
        bottom = gy;
    } else if (pressEdges.topRight) {
        right = gx;
        top = gy;
    } else if (pressEdges.bottomRight) {
        right = gx;
        bottom = gy;
    } else if (pressEdges.left) {
        left = gx;
    } else if (pressEdges.right) {
        right = gx;
    } else if (pressEdges.top) {
        top = gy;
    } else if (pressEdges.bottom) {
        bottom = gy;
    }

    QRect rect(QPoint(left, top), QPoint(right, bottom));
    // Dragging an edge past the opposite one leaves right left of left, or bottom above top. That
    // rectangle is not valid, and the step is ignored.
    if (!rect.isValid())
        return;
    // Outside the window's size limits the dragged edge goes back, so the window
    // neither shrinks below its minimum nor grows past its maximum (a fixed-size
    // window does not slide when its edge is dragged).
    const QSize minimum = widget->minimumSize();
    const QSize maximum = widget->maximumSize();
    if (rect.width() < minimum.width() || rect.width() > maximum.width()) {
        // Comparing with start shows which edge moved. If the left is unchanged, the right was
        // dragged and goes back. With a minimum width of 200 and start 100..399, dragging the
        // right to 250 gives a width of 151, so the right returns to 399.
        if (rect.left() == start.left())
            rect.setRight(start.right());
        else
            rect.setLeft(start.left());
    }
    if (rect.height() < minimum.height() || rect.height() > maximum.height()) {
        if (rect.top() == start.top())
            rect.setBottom(start.bottom());
        else
            rect.setTop(start.top());
    }

    if (onBand)
        rubberBand->setGeometry(rect);
    else
        widget->setGeometry(rect);
}

void FramelessWidgetData::updateCursorShape(const QPoint &global)
{
    // A full-screen or maximized window shows no resize cursor.
    if (widget->isFullScreen() || widget->isMaximized()) {
        if (cursorChanged)
            widget->unsetCursor();
        return;
    }
    hoverEdges = EdgeHit::test(global, widget->frameGeometry(), NcFramelessHelper::borderWidth());
    // Opposite corners share a diagonal cursor: top-left with bottom-right, and top-right with
    // bottom-left.
    if (hoverEdges.topLeft || hoverEdges.bottomRight) {
        widget->setCursor(Qt::SizeFDiagCursor);
    } else if (hoverEdges.topRight || hoverEdges.bottomLeft) {
        widget->setCursor(Qt::SizeBDiagCursor);
    } else if (hoverEdges.left || hoverEdges.right) {
        widget->setCursor(Qt::SizeHorCursor);
    } else if (hoverEdges.top || hoverEdges.bottom) {
        widget->setCursor(Qt::SizeVerCursor);
    } else {
        // The cursor is unset only if this record set it, so a cursor set elsewhere stays while
        // the pointer is off the edges.
        if (cursorChanged) {
            widget->unsetCursor();
            cursorChanged = false;
        }
        return;
    }
    cursorChanged = true;
}
