// Makes the frameless portal window movable by its caption and resizable by its bands.
#include "FramelessDragFilter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace {

// Caption and None map to no edges.
Qt::Edges edgesOf(FrameZone zone)
{
    switch (zone) {
    case FrameZone::TopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case FrameZone::TopRight: return Qt::TopEdge | Qt::RightEdge;
    case FrameZone::BottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case FrameZone::BottomRight: return Qt::BottomEdge | Qt::RightEdge;
    case FrameZone::Left: return Qt::LeftEdge;
    case FrameZone::Right: return Qt::RightEdge;
    case FrameZone::Top: return Qt::TopEdge;
    case FrameZone::Bottom: return Qt::BottomEdge;
    default: return Qt::Edges();
    }
}

// Opposite corners share a diagonal cursor; Top and Bottom take the default, as updateCursor asks
// only for resize zones.
Qt::CursorShape cursorOf(FrameZone zone)
{
    switch (zone) {
    case FrameZone::TopLeft:
    case FrameZone::BottomRight: return Qt::SizeFDiagCursor;
    case FrameZone::TopRight:
    case FrameZone::BottomLeft: return Qt::SizeBDiagCursor;
    case FrameZone::Left:
    case FrameZone::Right: return Qt::SizeHorCursor;
    default: return Qt::SizeVerCursor;
    }
}

// New geometry of a window resized from its press geometry by a mouse delta at
// the given edges, never below its minimum size.
QRect resizedGeometry(QRect rect, Qt::Edges edges, QPoint delta, QSize minimum)
{
    // An edge moves by the delta but stops at the minimum size: left 100, right 899, minimum width
    // 800 and delta +20 give qMin(120, 100) = 100.
    if (edges & Qt::LeftEdge)
        rect.setLeft(qMin(rect.left() + delta.x(), rect.right() - minimum.width() + 1));
    if (edges & Qt::RightEdge)
        rect.setRight(qMax(rect.right() + delta.x(), rect.left() + minimum.width() - 1));
    if (edges & Qt::TopEdge)
        rect.setTop(qMin(rect.top() + delta.y(), rect.bottom() - minimum.height() + 1));
    if (edges & Qt::BottomEdge)
        rect.setBottom(qMax(rect.bottom() + delta.y(), rect.top() + minimum.height() - 1));
    return rect;
}

}  // namespace

FramelessDragFilter::FramelessDragFilter(QWidget *window, Hooks hooks)
    : QObject(window), m_window(window), m_hooks(std::move(hooks))
{
}

FrameZone FramelessDragFilter::zoneAtGlobal(const QPoint &globalPos) const
{
    if (!m_window)
        return FrameZone::None;
    // Without a publishButtonVisible hook the button counts as hidden, so the caption keeps the
    // smaller right reserve.
    const bool publishVisible = m_hooks.publishButtonVisible && m_hooks.publishButtonVisible();
    return frameZoneAt(m_window->mapFromGlobal(globalPos), m_window->size(), m_window->isMaximized(), publishVisible);
}

bool FramelessDragFilter::belongsToWindow(QObject *watched) const
{
    QWidget *widget = qobject_cast<QWidget *>(watched);
    // The filter watches the whole application; widgets of other top-level windows pass through.
    return m_window && widget && widget->window() == m_window;
}

bool FramelessDragFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    if (!belongsToWindow(watched))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint globalPos = mouse->globalPos();

    switch (type) {
    case QEvent::MouseButtonPress: {
        // Only a left press in a zone is taken; returning true keeps it from the widget beneath.
        const FrameZone zone = mouse->button() == Qt::LeftButton ? zoneAtGlobal(globalPos) : FrameZone::None;
        if (zone == FrameZone::None)
            return false;
        m_pressedZone = zone;
        m_pressGlobal = globalPos;
        // Press position and geometry stay fixed for the whole drag; followMouse adds the total
        // mouse delta to them.
        m_pressGeometry = m_window->geometry();
        m_selfDragging = false;
        return true;
    }
    case QEvent::MouseMove:
        if (m_pressedZone == FrameZone::None) {
            // With no press of ours, a buttonless move over a band shows the resize cursor; a move
            // with buttons held drops it.
            updateCursor(mouse->buttons() == Qt::NoButton ? zoneAtGlobal(globalPos) : FrameZone::None);
            return false;
        }
        // Nothing moves until the mouse is the start-drag distance (Manhattan length) from the
        // press; after that only a drag the filter runs itself follows the mouse.
        if (m_selfDragging)
            followMouse(globalPos);
        else if ((globalPos - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance())
            startDrag(globalPos);
        return true;
    case QEvent::MouseButtonRelease:
        // A release without a press of ours goes on to the widget beneath.
        if (m_pressedZone == FrameZone::None)
            return false;
        m_pressedZone = FrameZone::None;
        m_selfDragging = false;
        return true;
    default:  // double click
        if (mouse->button() != Qt::LeftButton || zoneAtGlobal(globalPos) == FrameZone::None)
            return false;
        // Clearing the press here lets the release that follows the double click pass through.
        m_pressedZone = FrameZone::None;
        if (m_hooks.toggleMaximised)
            m_hooks.toggleMaximised();
        return true;
    }
}

void FramelessDragFilter::startDrag(const QPoint &globalPos)
{
    QWindow *handle = m_window->windowHandle();
    // Each start call returns false when the platform cannot hand the drag to the window manager;
    // the filter then moves or resizes the window itself on every move.
    const bool taken = handle
        && (m_pressedZone == FrameZone::Caption ? handle->startSystemMove()
                                                 : handle->startSystemResize(edgesOf(m_pressedZone)));
    if (taken) {
        // The window manager owns the pointer now and sends no release to us.
        m_pressedZone = FrameZone::None;
        return;
    }
    m_selfDragging = true;
    followMouse(globalPos);
}

void FramelessDragFilter::followMouse(const QPoint &globalPos)
{
    const QPoint delta = globalPos - m_pressGlobal;
    if (m_pressedZone == FrameZone::Caption) {
        if (!m_window->isMaximized())
            m_window->move(m_pressGeometry.topLeft() + delta);
        return;
    }
    // Computing from the press geometry each time makes the result depend only on the current
    // mouse position.
    m_window->setGeometry(resizedGeometry(m_pressGeometry, edgesOf(m_pressedZone), delta, m_window->minimumSize()));
}

void FramelessDragFilter::updateCursor(FrameZone zone)
{
    const bool wanted = isResizeZone(zone);
    // One override cursor is pushed on entering a band, changed between bands and popped on
    // leaving, so at most one is held.
    if (wanted && !m_cursorOverridden) {
        QApplication::setOverrideCursor(cursorOf(zone));
        m_cursorOverridden = true;
    } else if (wanted) {
        QApplication::changeOverrideCursor(cursorOf(zone));
    } else if (m_cursorOverridden) {
        QApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
}
