/*
 * A frameless dialog base whose constructor takes its title bar, layout and mover from
 * FramelessDialogSetup, and whose setters forward to them. Unlike MCustomDialog, its frame heights
 * are plain stored values that paintFrame paints as they are. After construction, only setMargins
 * changes them, and it then schedules a repaint.
 */
#include "KytCustomWidget.h"

#include "BlurBehindWindow.h"
#include "FramelessDialogSetup.h"
#include "NcFramelessHelper.h"
#include "TitleWidget.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// Kept for the windows built on this base; nothing paints with it.
const int kSideMargin = 30;
}  // namespace

KytCustomWidget::KytCustomWidget(QWidget *parent)
    : QDialog(parent), ThemedWidgetBase(this)
{
    const FramelessDialogSetup::Parts parts = FramelessDialogSetup::build(this);
    m_titleBar = parts.titleBar;
    m_layout = parts.layout;
    m_mover = parts.mover;

    // Read once here. paintEvent does not measure the title bar again, so a later height change
    // reaches the band only through setMargins.
    topHeight = m_titleBar->height();
    sideMargin = kSideMargin;
    bottomHeight = 0;
    enableBlurBehindWindow(this);
}

KytCustomWidget::~KytCustomWidget() = default;

void KytCustomWidget::setTitle(const QString &text)
{
    m_titleBar->setTitle(text);
}

void KytCustomWidget::setMovable(bool movable)
{
    m_mover->setMovable(movable);
}

void KytCustomWidget::setResizable(bool resizable)
{
    m_mover->setResizable(resizable);
}

void KytCustomWidget::setContent(QWidget *content)
{
    FramelessDialogSetup::addContent(this, m_layout, content);
}

void KytCustomWidget::setMargins(int top, int side, int bottom)
{
    topHeight = top;
    sideMargin = side;
    bottomHeight = bottom;
    update();
}

void KytCustomWidget::onClose()
{
    close();
}

void KytCustomWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    paintFrame(&painter);
}
