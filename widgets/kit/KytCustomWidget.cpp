// The kit's second frameless dialog base, with fixed frame heights.
#include "KytCustomWidget.h"

#include "TitleWidget.h"

#include <QPainter>

namespace {
// Kept for the windows built on this base; nothing paints with it.
const int kSideMargin = 30;
}  // namespace

KytCustomWidget::KytCustomWidget(QWidget *parent)
    : FramelessDialogBase(parent)
{
    // The band keeps the title bar's height at construction until setMargins.
    setFrameHeights(titleBar()->height(), kSideMargin, 0);
}

KytCustomWidget::~KytCustomWidget() = default;

void KytCustomWidget::setMargins(int top, int side, int bottom)
{
    setFrameHeights(top, side, bottom);
}

void KytCustomWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    paintFrame(&painter);
}
