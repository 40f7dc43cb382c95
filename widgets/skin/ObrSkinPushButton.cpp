// One thumbnail of the background picture page.
#include "ObrSkinPushButton.h"

#include "AverageColor.h"
#include "KitResources.h"

#include <QEvent>
#include <QPainter>

namespace {
// The hover look: a blue frame, a light inner outline and a dark veil.
const QColor kHoverFrame(0, 0, 255, 200);
const int kHoverFrameWidth = 3;
const QColor kHoverOutline(255, 255, 255, 150);
const QColor kHoverVeil(0, 0, 0, 100);
const int kHoverInset = 2;
}  // namespace

ObrSkinPushButton::ObrSkinPushButton(QWidget *parent)
    : QPushButton(parent), m_hovered(false), m_pictureItem(false), m_colourKnown(false), m_deletable(false),
      m_index(-1), m_deleteButton(new QPushButton(this))
{
    initKitResources();
    setAttribute(Qt::WA_TranslucentBackground);
    const QPixmap closeIcon(QStringLiteral(":/images/close.png"));
    m_deleteButton->setFlat(true);
    m_deleteButton->setIcon(QIcon(closeIcon));
    m_deleteButton->setIconSize(closeIcon.size());
    m_deleteButton->resize(closeIcon.size());
    m_deleteButton->setToolTip(tr("delete"));
    m_deleteButton->hide();
    connect(m_deleteButton, &QPushButton::clicked, this, &ObrSkinPushButton::onClose);
}

void ObrSkinPushButton::setPicture(const QString &fileName, const QPixmap &picture, const QColor &colour,
                                   int thumbnailSize, bool colourKnown)
{
    m_fileName = fileName;
    m_picture = picture;
    // A picture that did not load leaves an empty thumbnail.
    m_thumbnail = picture.isNull() ? QPixmap()
                                   : picture.scaled(thumbnailSize, thumbnailSize, Qt::IgnoreAspectRatio,
                                                    Qt::FastTransformation);
    m_colour = colour;
    m_colourKnown = colourKnown;
    m_side = thumbnailSize;
    setFixedSize(thumbnailSize, thumbnailSize);
    update();
}

// The thumbnail paints itself at its picture's size. The application's push-button
// rules (a 72 px minimum width) replace the fixed size whenever a stylesheet polishes
// the button, which would widen it until the history row no longer fits the page
// and its last place lay over the add button: the size is fixed again after each.
bool ObrSkinPushButton::event(QEvent *event)
{
    const bool handled = QPushButton::event(event);
    if ((event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) && m_side > 0
        && (minimumSize() != QSize(m_side, m_side) || maximumSize() != QSize(m_side, m_side)))
        setFixedSize(m_side, m_side);
    return handled;
}

void ObrSkinPushButton::onClose()
{
    emit closeNum(m_index, m_fileName);
}

// Any button chooses at once, without waiting for the release.
void ObrSkinPushButton::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    if (!m_pictureItem) {
        emit clickResult();
        return;
    }
    if (!m_colourKnown)
        m_colour = averageColor(m_picture);
    emit currentPixmap(m_fileName, m_picture, m_colour);
    emit clickNum(m_index);
}

void ObrSkinPushButton::enterEvent(QEvent *event)
{
    m_hovered = true;
    if (m_pictureItem && m_deletable)
        m_deleteButton->show();
    update();
    QPushButton::enterEvent(event);
}

void ObrSkinPushButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    m_deleteButton->hide();
    update();
    QPushButton::leaveEvent(event);
}

void ObrSkinPushButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_thumbnail);
    if (!m_hovered || !m_pictureItem)
        return;
    painter.setPen(QPen(kHoverFrame, kHoverFrameWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect());
    const QRect inner = rect().adjusted(kHoverInset, kHoverInset, -kHoverInset, -kHoverInset);
    painter.setPen(QPen(kHoverOutline));
    painter.drawRect(inner);
    painter.fillRect(inner, kHoverVeil);
}

void ObrSkinPushButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    const QSize icon = m_deleteButton->iconSize();
    m_deleteButton->setGeometry(width() - icon.width(), 0, icon.width(), icon.height());
}
