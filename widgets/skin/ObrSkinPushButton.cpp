// One thumbnail of the background picture page.
#include "ObrSkinPushButton.h"

#include "AverageColor.h"
#include "KitResources.h"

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
    // The thumbnail paints itself at its picture's size: the application's push-button
    // rules (a 72 px minimum width, padding) would widen it until the history row no
    // longer fits the page and its last place lay over the add button.
    setStyleSheet(QStringLiteral("ObrSkinPushButton { min-width: 0px; min-height: 0px; padding: 0px; border: none; "
                                 "background: transparent; }"));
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
    setFixedSize(thumbnailSize, thumbnailSize);
    update();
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
