#pragma once

#include "VyxShownScene.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>

class QHBoxLayout;
class QStackedWidget;
class VyxImage;
class VyxImageProcess;
class VyxSceneThumbNail;

// The scene page: four scenes, each a composition thread that composes from the
// moment the page is built and a layout editor in an aspect-keeping holder, beside
// a column of live thumbnails that switch the scene shown. The scene shown is the
// one published: the image-capture thread asks this page for its composition
// thread, the add-source actions for its editor.
class VyxSceneWidget : public QWidget, public VyxShownScene
{
    Q_OBJECT

public:
    static const int kSceneCount = 4;

    explicit VyxSceneWidget(QWidget *parent = nullptr);
    // Stops and waits for the four composition threads before anything they read
    // (the editors' sources) goes.
    ~VyxSceneWidget() override;

    // The one page; null before it is built and after it is gone.
    static VyxSceneWidget *sceneWidget();

    // Worker threads: reads only the atomic index and the fixed scene table.
    VyxImageProcessThread *currentProcessThread() override;
    // GUI thread: the layout editor of the scene shown.
    VyxImageProcess *currentImageProcess() const;

    VyxSceneThumbNail *thumbnails() const { return scenes; }

    // The frame's pixels as an image of its size, copying at most what the frame
    // holds (rows of 3 bytes a pixel padded to 4 bytes); rows the frame lacks stay
    // black. Null for a frame without pixels.
    static QImage imageFromFrame(const VyxImage &frame);

signals:
    void sizeChanged();

private slots:
    void onSceneChanged(int index);
    void onTimeout();

private:
    struct Scene
    {
        VyxImageProcess *editor = nullptr;
        VyxImageProcessThread *thread = nullptr;
    };

    void addScene();

    QHBoxLayout *horizontalLayout;
    QStackedWidget *stackedWidget;
    VyxSceneThumbNail *scenes;
    // Filled by the constructor before any worker thread can ask, never changed
    // afterwards: the image-capture thread reads it without a lock.
    std::array<Scene, kSceneCount> sceneTable;
    int sceneCount = 0;
    std::atomic<int> shownSceneIndex{0};  // written on the GUI thread only
    QTimer thumbnailTimer;
};
