// The chrome both dialog bases share: a frameless dialog with the kit's title bar.
#include "FramelessDialogBase.h"

#include "BlurBehindWindow.h"
#include "NcFramelessHelper.h"
#include "TitleWidget.h"
#include "WindowManagerRelease.h"

#include <QAbstractButton>
#include <QVBoxLayout>
#include <QWindow>

// The chrome matches FramelessDialogSetup's. The title bar is parented to the dialog, the layout
// passes to the dialog through setLayout, and the mover stays without a parent.
FramelessDialogBase::FramelessDialogBase(QWidget *parent)
    : QDialog(parent), ThemedWidgetBase(this),
      m_titleBar(new TitleWidget(this)), m_layout(new QVBoxLayout), m_mover(new NcFramelessHelper)
{
    m_titleBar->setButtonFlags(TitleCloseButton);
    m_titleBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_titleBar);
    auto *closeButton = static_cast<QAbstractButton *>(m_titleBar->button(TitleCloseButton));
    connect(closeButton, &QAbstractButton::clicked, this, &FramelessDialogBase::onClose);
    setLayout(m_layout);

    m_mover->setMovable(true);
    m_mover->setResizable(true);
    m_mover->attachTo(this);
    // The mover drops its record when the dialog goes; then it can go too.
    connect(this, &QObject::destroyed, m_mover, &QObject::deleteLater);

    enableBlurBehindWindow(this);
}

FramelessDialogBase::~FramelessDialogBase() = default;

void FramelessDialogBase::setVisible(bool visible)
{
    // Only a visible modal dialog that has a native window is released before hiding. Showing, or
    // hiding a hidden or non-modal dialog, goes straight to QDialog.
    if (!visible && isVisible() && windowHandle() != nullptr && windowHandle()->isModal())
        releaseFromWindowManager(this);
    QDialog::setVisible(visible);
}

void FramelessDialogBase::setTitle(const QString &text)
{
    m_titleBar->setTitle(text);
}

void FramelessDialogBase::setMovable(bool movable)
{
    m_mover->setMovable(movable);
}

void FramelessDialogBase::setResizable(bool resizable)
{
    m_mover->setResizable(resizable);
}

void FramelessDialogBase::setContent(QWidget *content)
{
    content->setParent(this);
    m_layout->addWidget(content);
}

void FramelessDialogBase::setFixedSizeAtLeast(const QSize &designed)
{
    ensurePolished();  // the stylesheet's sizes count, before the first show
    // Invalidating and then activating makes the layout compute its minimum size now, after
    // polishing, instead of returning a cached value.
    m_layout->invalidate();
    m_layout->activate();
    // expandedTo keeps the larger value in each dimension. A designed 400x300 with a layout
    // minimum of 420x280 gives a fixed 420x300.
    setFixedSize(designed.expandedTo(m_layout->minimumSize()));
}

void FramelessDialogBase::onClose()
{
    close();
}

// Stores the heights that paintFrame reads, then schedules a repaint so the new band shows.
void FramelessDialogBase::setFrameHeights(int top, int side, int bottom)
{
    topHeight = top;
    sideMargin = side;
    bottomHeight = bottom;
    update();
}
