// A borderless tool button whose four looks come from one sprite picture.
#include "MToolButton.h"

#include "PixmapWithAlpha.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeLine>

namespace {
// The hover fade: 200 ms in 10 steps; each step adds 25 to the alpha.
const int kFadeDurationMs = 200;
const int kFadeFrames = 10;
const int kFadeAlphaPerFrame = 25;
// The sprite holds normal, hover, pressed and disabled side by side, in that order.
const int kSpriteColumns = 4;
}  // namespace

MToolButton::MToolButton(QWidget *parent)
    : QToolButton(parent), textColor(QStringLiteral("#646464")), fadeTimeLine(new QTimeLine(kFadeDurationMs, this))
{
    setStyleSheet(QStringLiteral("QToolButton{border:0px;}"));
    fadeTimeLine->setFrameRange(0, kFadeFrames);
    connect(fadeTimeLine, &QTimeLine::frameChanged, this, &MToolButton::frameChanged);
    connect(fadeTimeLine, &QTimeLine::finished, this, &MToolButton::finished);
}

MToolButton::~MToolButton()
{
    fadeTimeLine->stop();
}

void MToolButton::showColumn(const QPixmap &column)
{
    if (column.isNull()) {
        setIcon(QIcon());
        return;
    }
    // The sprite has its own disabled look: keep Qt from greying it a second time.
    QIcon icon;
    // The same column is given for Disabled as for Normal, so Qt shows the picture as it is
    // instead of greying it.
    icon.addPixmap(column, QIcon::Normal);
    icon.addPixmap(column, QIcon::Disabled);
    setIcon(icon);
}

void MToolButton::setSprite(const QPixmap &sprite)
{
    const int width = sprite.width();
    const int height = sprite.height();
    // For a 120 × 30 sprite the columns are 30 px wide; any remainder of the width divided by 4 is
    // dropped at the right.
    const int columnWidth = width / kSpriteColumns;
    normal = sprite.copy(0, 0, columnWidth, height);
    hover = sprite.copy(columnWidth, 0, columnWidth, height);
    pressed = sprite.copy(2 * columnWidth, 0, columnWidth, height);
    disabled = sprite.copy(3 * columnWidth, 0, columnWidth, height);
    // The button is resized only when the sprite yields a non-empty column, so an empty sprite
    // leaves the size as it was.
    if (!normal.isNull()) {
        // For a 120 × 30 sprite this gives (116 / 4) + 4 = 33 by 36, a few pixels around one
        // column.
        resize((width - 4) / 4 + 4, height + 6);
        setIconSize(QSize(columnWidth, height));
    }
    // The column shown matches the current enabled state.
    showColumn(isEnabled() ? normal : disabled);
}

void MToolButton::setStateIcon(int state)
{
    // Stopping the fade keeps a running one from overwriting the chosen column on its next frame.
    fadeTimeLine->stop();
    switch (state) {
    case 0: showColumn(normal); break;
    case 1: showColumn(hover); break;
    case 2: showColumn(pressed); break;
    case 3: showColumn(disabled); break;
    default: showColumn(QPixmap()); break;
    }
}

void MToolButton::frameChanged(int frame)
{
    // Frames 0 to 10 pass alpha 0 to 250 to pixmapWithAlpha along with the hover column.
    showColumn(pixmapWithAlpha(hover, frame * kFadeAlphaPerFrame));
}

void MToolButton::finished()
{
    // After a backward fade the plain normal column is restored.
    if (fadeTimeLine->direction() == QTimeLine::Backward)
        showColumn(normal);
}

void MToolButton::enterEvent(QEvent *event)
{
    if (!isEnabled()) {
        showColumn(disabled);
    } else {
        // The pointing hand is set only for an enabled button, while leaveEvent always sets the
        // open hand.
        setCursor(Qt::PointingHandCursor);
        // Hover shows at once; the timeline is only stopped and turned forward here.
        showColumn(hover);
        fadeTimeLine->stop();
        fadeTimeLine->setDirection(QTimeLine::Forward);
    }
    QToolButton::enterEvent(event);
}

void MToolButton::leaveEvent(QEvent *event)
{
    setCursor(Qt::OpenHandCursor);
    if (!isEnabled()) {
        showColumn(disabled);
    } else {
        fadeTimeLine->stop();
        fadeTimeLine->setDirection(QTimeLine::Backward);
        showColumn(normal);
    }
    QToolButton::leaveEvent(event);
}

void MToolButton::mousePressEvent(QMouseEvent *event)
{
    fadeTimeLine->stop();
    // A disabled button keeps its disabled column even while pressed.
    showColumn(isEnabled() ? pressed : disabled);
    QToolButton::mousePressEvent(event);
}

void MToolButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Release returns to the hover column, not normal; leaveEvent restores normal when the pointer
    // goes.
    showColumn(isEnabled() ? hover : disabled);
    QToolButton::mouseReleaseEvent(event);
}

void MToolButton::mouseMoveEvent(QMouseEvent *event)
{
    // Moves are accepted here and not passed on to QToolButton.
    event->accept();
}

void MToolButton::changeEvent(QEvent *event)
{
    // Show the sprite's own disabled column as soon as the button is disabled.
    if (event->type() == QEvent::EnabledChange && !normal.isNull())
        showColumn(isEnabled() ? normal : disabled);
    // The base still handles the change after the column has been swapped.
    QToolButton::changeEvent(event);
}

void MToolButton::paintEvent(QPaintEvent *event)
{
    // The base paints the icon first, then the text is drawn over it, centred in textColor.
    QToolButton::paintEvent(event);
    if (text().isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(textColor);
    painter.setBrush(QBrush(textColor, Qt::SolidPattern));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
