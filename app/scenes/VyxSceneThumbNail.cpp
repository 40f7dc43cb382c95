// The column of scene thumbnails; a click on one shows its scene.
#include "VyxSceneThumbNail.h"

#include "VyxPixmapItem.h"

#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

VyxSceneThumbNail::VyxSceneThumbNail(QWidget *parent)
    : QWidget(parent), verticalLayout(new QVBoxLayout(this)),
      spacer(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VyxSceneThumbNail"));
    resize(266, 387);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addItem(spacer);
    setWindowTitle(tr("Form"));
}

void VyxSceneThumbNail::addItem()
{
    // The spacer is lifted out and put back after the new button, so thumbnails stack from the top
    // in the order they are added, with the stretch below them; an item's index in items matches
    // its place in the column.
    verticalLayout->removeItem(spacer);
    auto *item = new VyxPixmapItem(this);
    verticalLayout->addWidget(item);
    verticalLayout->addItem(spacer);
    connect(item, &QPushButton::clicked, this, &VyxSceneThumbNail::onClicked);
    items.append(item);
}

void VyxSceneThumbNail::setThumbnail(const QImage &image, int index)
{
    // QList::value gives null for an index outside items, so a thumbnail for a scene without an
    // item is dropped.
    if (VyxPixmapItem *target = items.value(index))
        target->setPixmap(QPixmap::fromImage(image));
}

void VyxSceneThumbNail::onClicked()
{
    // indexOf gives -1 for a sender that is not one of the items, and then no scene change is
    // reported.
    const int index = items.indexOf(qobject_cast<VyxPixmapItem *>(sender()));
    if (index >= 0)
        emit sceneChanged(index);
}
