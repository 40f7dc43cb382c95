// The half-transparent copy of the main window dragged over a picture in the own-background dialog.
#include "QKSkinSimulationWidget.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Enough of the background shows through the preview to place it.
const int kPreviewAlpha = 150;
}  // namespace

QKSkinSimulationWidget::QKSkinSimulationWidget(QWidget *parent)
    : QWidget(parent), m_menu(new QMenu(this))
{
    // With tracking on, moves arrive without a button, but mouseMoveEvent ignores every move
    // unless only the left button is held.
    setMouseTracking(true);
    // The translucent background lets the alpha-150 pixels show what lies underneath.
    setAttribute(Qt::WA_TranslucentBackground);
    connect(m_menu->addAction(tr("save")), &QAction::triggered, this, &QKSkinSimulationWidget::sigSave);
    connect(m_menu->addAction(tr("cancel")), &QAction::triggered, this, &QKSkinSimulationWidget::sigCancel);
}

void QKSkinSimulationWidget::setImage(const QImage &picture)
{
    // The copy is built pixel by pixel, and every pixel gets alpha 150 whatever its source alpha
    // was.
    QImage see(picture.size(), QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(see.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb source = picture.pixel(x, y);
            row[x] = qRgba(qRed(source), qGreen(source), qBlue(source), kPreviewAlpha);
        }
    }
    m_picture = see;
    // The widget takes exactly the picture's size.
    setFixedSize(m_picture.size());
    update();
}

void QKSkinSimulationWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // For a press at global (300,200) with the corner at (250,180), the offset is (50,20).
        // That grabbed point stays under the cursor while dragging.
        m_dragOffset = event->globalPos() - mapToGlobal(QPoint(0, 0));
        event->accept();
    } else if (event->button() == Qt::RightButton) {
        // exec blocks until an item is chosen or the menu closes.
        m_menu->exec(QCursor::pos());
    }
}

void QKSkinSimulationWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Only the left button alone drags; left plus right does nothing.
    if (event->buttons() != Qt::LeftButton)
        return;
    moveToGlobal(event->globalPos() - m_dragOffset);
    event->accept();
}

// Only the top and left edges are kept on the screen; the preview may reach past
// the right and the bottom.
void QKSkinSimulationWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    const QPoint dragged = event->globalPos() - m_dragOffset;
    // For example, a corner at (-30,40) after a drag to (-30,40) is moved to (0,40). A corner on
    // the screen is left where it is.
    if (corner.y() < 0 && corner.x() < 0)
        moveToGlobal(QPoint(0, 0));
    else if (corner.y() < 0)
        moveToGlobal(QPoint(dragged.x(), 0));
    else if (corner.x() < 0)
        moveToGlobal(QPoint(0, dragged.y()));
}

void QKSkinSimulationWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    // A double-click saves just like the menu's first item.
    emit sigSave();
}

void QKSkinSimulationWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, m_picture);
}

void QKSkinSimulationWidget::moveToGlobal(const QPoint &globalTopLeft)
{
    // move() takes parent coordinates, so the screen point is mapped into the parent. Without a
    // parent it is used as it is.
    move(parentWidget() != nullptr ? parentWidget()->mapFromGlobal(globalTopLeft) : globalTopLeft);
}
