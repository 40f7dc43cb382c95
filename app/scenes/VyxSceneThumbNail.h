#pragma once

#include <QList>
#include <QWidget>

class QSpacerItem;
class QVBoxLayout;
class VyxPixmapItem;

// The column of scene thumbnails, stacked from the top in scene order; a click on
// one reports its scene.
class VyxSceneThumbNail : public QWidget
{
    Q_OBJECT

public:
    explicit VyxSceneThumbNail(QWidget *parent = nullptr);

    void addItem();
    void setThumbnail(const QImage &image, int index);
    VyxPixmapItem *item(int index) const { return items.value(index); }

signals:
    void sceneChanged(int index);

private slots:
    void onClicked();

private:
    QVBoxLayout *verticalLayout;
    QSpacerItem *spacer;  // kept last, so the thumbnails stay at the top
    QList<VyxPixmapItem *> items;
};
