// One scene thumbnail: the scene's live picture, its number and its checked outline.
#include "VyxPixmapItem.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// The placeholder is drawn in this colour.
const QColor kPlaceholderColor(44, 44, 44);
const QColor kCheckedOutlineColor(Qt::red);
const int kCheckedPenWidth = 2;
// The picture keeps this much room on each side for the checked outline.
const int kPictureInset = 5;
const int kPlaceholderSide = 10;

// Every live item, so checking one can uncheck the others. GUI thread only.
QList<VyxPixmapItem *> &liveItems()
{
    // Each item adds itself in its constructor and removes itself in its destructor, so the list
    // holds only live items, whatever their parent.
    static QList<VyxPixmapItem *> items;
    return items;
}
}  // namespace

VyxPixmapItem::VyxPixmapItem(QWidget *parent)
    : QPushButton(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VyxPixmapItem"));
    resize(72, 60);
    setWindowTitle(tr("Form"));
    connect(this, &QPushButton::clicked, this, &VyxPixmapItem::onPressed);
    liveItems().append(this);
}

VyxPixmapItem::~VyxPixmapItem()
{
    liveItems().removeAll(this);
}

void VyxPixmapItem::setPixmap(const QPixmap &newPicture)
{
    picture = newPicture;
    update();
}

QSize VyxPixmapItem::sizeHint() const
{
    return QSize(160, 120);
}

void VyxPixmapItem::onPressed()
{
    // Checking is exclusive across every live thumbnail: this one becomes checked, every other is
    // unchecked, and each repaints to show or drop its outline.
    for (VyxPixmapItem *item : qAsConst(liveItems())) {
        item->checked = (item == this);
        item->update();
    }
}

void VyxPixmapItem::enterEvent(QEvent *event)
{
    Q_UNUSED(event);
    update();
}

void VyxPixmapItem::leaveEvent(QEvent *event)
{
    Q_UNUSED(event);
    update();
}

void VyxPixmapItem::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (checked) {
        QPainterPath path;
        // The outline sits 1 pixel inside the edges, so the 2-pixel pen stays within the widget.
        path.addRoundedRect(QRectF(1, 1, w - 2, h - 2), 1, 1, Qt::AbsoluteSize);
        QColor fill(QStringLiteral("#daeafc"));
        // Alpha 10 of 255 gives only a faint tint behind the picture.
        fill.setAlpha(10);
        painter.fillPath(path, fill);
        painter.strokePath(path, QPen(kCheckedOutlineColor, kCheckedPenWidth));
    }
    // The picture is centred with a 5-pixel margin on each side: for a width of 160, x = 79 - 74 =
    // 5 and the width is 150.
    const QRect target((w - 1) / 2 - (w - 1 - 2 * kPictureInset) / 2, (h - 1) / 2 - (h - 1 - 2 * kPictureInset) / 2,
                       w - 2 * kPictureInset, h - 2 * kPictureInset);
    if (picture.isNull()) {
        // The 10 x 10 image is stretched over the whole target.
        QImage placeholder(kPlaceholderSide, kPlaceholderSide, QImage::Format_RGB32);
        placeholder.fill(kPlaceholderColor);
        painter.drawImage(target, placeholder);
    } else {
        // The pixmap is scaled to the target, so its aspect ratio is not kept.
        painter.drawPixmap(target, picture);
    }
}
