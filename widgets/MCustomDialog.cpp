/*
 * A frameless dialog base built by FramelessDialogSetup, with setters that forward to the title
 * bar, mover and layout. Its top band follows the title bar, because paintEvent re-reads the title
 * bar's height before each paintFrame call. Only the side and bottom margins are set by hand,
 * through setFrameMargins.
 */
#include "MCustomDialog.h"

#include "BlurBehindWindow.h"
#include "FramelessDialogSetup.h"
#include "NcFramelessHelper.h"
#include "TitleWidget.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// The band height before the first paint measures the title bar.
const int kInitialTopHeight = 60;
}  // namespace

MCustomDialog::MCustomDialog(QWidget *parent)
    : QDialog(parent), ThemedWidgetBase(this)
{
    const FramelessDialogSetup::Parts parts = FramelessDialogSetup::build(this);
    m_titleBar = parts.titleBar;
    m_layout = parts.layout;
    m_mover = parts.mover;

    topHeight = kInitialTopHeight;
    sideMargin = 0;
    bottomHeight = 0;
    enableBlurBehindWindow(this);
}

MCustomDialog::~MCustomDialog() = default;

void MCustomDialog::setTitle(const QString &text)
{
    m_titleBar->setTitle(text);
}

void MCustomDialog::setMovable(bool movable)
{
    m_mover->setMovable(movable);
}

void MCustomDialog::setResizable(bool resizable)
{
    m_mover->setResizable(resizable);
}

void MCustomDialog::setContent(QWidget *content)
{
    FramelessDialogSetup::addContent(this, m_layout, content);
}

void MCustomDialog::setFrameMargins(int side, int bottom)
{
    sideMargin = side;
    bottomHeight = bottom;
    update();
}

void MCustomDialog::onClose()
{
    close();
}

void MCustomDialog::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // Measured on every paint, so a title bar whose height changed since the last paint is covered
    // by the band on the next repaint.
    topHeight = m_titleBar->height();
    paintFrame(&painter);
}
