// Base of every dialog of the capturer: the kit's frameless dialog with its blue band.
#include "MCustomDialog.h"

#include "TitleWidget.h"

#include <QPainter>

namespace {
// The band height before the first paint measures the title bar.
const int kInitialTopHeight = 60;
}  // namespace

MCustomDialog::MCustomDialog(QWidget *parent)
    : FramelessDialogBase(parent)
{
    setFrameHeights(kInitialTopHeight, 0, 0);
}

MCustomDialog::~MCustomDialog() = default;

void MCustomDialog::setFrameMargins(int side, int bottom)
{
    setFrameHeights(topHeight, side, bottom);
}

void MCustomDialog::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    topHeight = titleBar()->height();
    paintFrame(&painter);
}
