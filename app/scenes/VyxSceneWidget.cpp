// The scene page: four scenes, each with its composition and layout editor, and their thumbnails.
#include "VyxSceneWidget.h"

#include "MOption.h"
#include "VyxImage.h"
#include "VyxImageProcess.h"
#include "VyxImageProcessProxy.h"
#include "VyxImageProcessThread.h"
#include "VyxLog.h"
#include "VyxSceneThumbNail.h"

#include <QHBoxLayout>
#include <QStackedWidget>

#include <cstring>
#include <memory>

namespace {
// Thumbnails follow the composed frames ten times a second.
const int kThumbnailIntervalMs = 100;
// The frame interval when the frame rate setting is missing or below 1 (25 fps).
const int kDefaultFrameIntervalMs = 40;
const int kRgbBytesPerPixel = 3;

// Set by the constructor and cleared by the destructor only while it still points at that page;
// sceneWidget() reads it.
VyxSceneWidget *g_page = nullptr;  // GUI thread only

int frameIntervalMs(int fps)
{
    // Integer division, for example fps 30 gives 1000 / 30 = 33 ms; a missing setting reads as 0
    // and gets the 40 ms default.
    return fps < 1 ? kDefaultFrameIntervalMs : 1000 / fps;
}
}  // namespace

VyxSceneWidget::VyxSceneWidget(QWidget *parent)
    : QWidget(parent), horizontalLayout(new QHBoxLayout(this)), stackedWidget(new QStackedWidget(this)),
      scenes(new VyxSceneThumbNail(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VyxSceneWidget"));
    resize(600, 427);
    setStyleSheet(QString());
    setWindowTitle(tr("Form"));
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    QMargins margins = horizontalLayout->contentsMargins();
    margins.setTop(0);
    horizontalLayout->setContentsMargins(margins);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->setMaximumSize(16777215, 500);
    horizontalLayout->addWidget(stackedWidget);
    scenes->setObjectName(QStringLiteral("scenes"));
    scenes->setMinimumSize(165, 0);
    horizontalLayout->addWidget(scenes);

    // The page is published before the scenes are built, and each addScene starts its composition
    // thread at once, so the threads run from construction on.
    g_page = this;
    setSceneWidget(this);
    for (int i = 0; i < kSceneCount; ++i)
        addScene();

    // Every 100 ms each scene's latest composed frame refreshes its thumbnail, and a click in the
    // column switches the scene shown.
    connect(&thumbnailTimer, &QTimer::timeout, this, &VyxSceneWidget::onTimeout);
    connect(scenes, &VyxSceneThumbNail::sceneChanged, this, &VyxSceneWidget::onSceneChanged);
    thumbnailTimer.start(kThumbnailIntervalMs);
}

VyxSceneWidget::~VyxSceneWidget()
{
    // The timer stops first so no refresh reads a thread during teardown. Both registrations are
    // cleared only if they still name this page. Each composition thread is stopped and waited for
    // before the base destructor deletes the child editors and threads.
    thumbnailTimer.stop();
    if (::sceneWidget() == this)
        setSceneWidget(nullptr);
    if (g_page == this)
        g_page = nullptr;
    for (int i = 0; i < sceneCount; ++i) {
        sceneTable[i].thread->stop();
        sceneTable[i].thread->wait();
    }
}

VyxSceneWidget *VyxSceneWidget::sceneWidget()
{
    return g_page;
}

void VyxSceneWidget::addScene()
{
    // The thread takes the encoder resolution and frame interval from the settings and starts
    // before its editor exists; the editor sits inside a holder that follows sizeChanged.
    auto *thread = new VyxImageProcessThread(this);
    MOption *options = MOption::instance();
    const QSize resolution = options->getOption("res", "encoder").toSize();
    thread->setResolution(resolution.width(), resolution.height());
    thread->setInterval(frameIntervalMs(options->getOption("fps", "encoder").toInt()));
    thread->startThread();

    auto *holder = new VyxImageProcessProxy(this);
    connect(this, &VyxSceneWidget::sizeChanged, holder, &VyxImageProcessProxy::onSizeChanged);
    auto *editor = new VyxImageProcess(holder);
    editor->setImageProcessThread(thread);
    holder->setImageProcess(editor);

    stackedWidget->addWidget(holder);
    scenes->addItem();
    // The holder just added is the last page, so count() - 1 is this scene's index and matches the
    // thumbnail added just before. sceneCount grows only after the slot is filled.
    sceneTable[size_t(stackedWidget->count() - 1)] = {editor, thread};
    ++sceneCount;
}

VyxImageProcessThread *VyxSceneWidget::currentProcessThread()
{
    // The index starts at 0, so scene 0 is shown before any click; an index outside the built
    // scenes gives null.
    const int index = shownSceneIndex.load();
    if (index < 0 || index >= sceneCount)
        return nullptr;
    return sceneTable[size_t(index)].thread;
}

VyxImageProcess *VyxSceneWidget::currentImageProcess() const
{
    const int index = shownSceneIndex.load();
    if (index < 0 || index >= sceneCount)
        return nullptr;
    return sceneTable[size_t(index)].editor;
}

void VyxSceneWidget::onSceneChanged(int index)
{
    if (index < 0 || index >= sceneCount)
        return;
    stackedWidget->setCurrentIndex(index);
    // The shown page and the published index change together, and only for an index that names a
    // built scene.
    shownSceneIndex = index;
    VYX_TRACE("scene changed to %d", index);
}

QImage VyxSceneWidget::imageFromFrame(const VyxImage &frame)
{
    if (frame.data == nullptr || frame.dataSize <= 0 || frame.width <= 0 || frame.height <= 0)
        return QImage();
    QImage image(frame.width, frame.height, QImage::Format_RGB888);
    if (image.isNull())
        return QImage();
    image.fill(Qt::black);
    const qint64 sourceStride = VyxImage::paddedStride(frame.width, kRgbBytesPerPixel);
    // Each row copies the smaller of the source stride and the image line. A partial last row is
    // cut to the bytes left, and rows past the data stay black: with data for 2.5 rows, rows 0 and
    // 1 are whole, row 2 gets half a stride and the rest stay black.
    const qint64 rowBytes = qMin<qint64>(sourceStride, image.bytesPerLine());
    for (int y = 0; y < frame.height; ++y) {
        const qint64 offset = qint64(y) * sourceStride;
        if (offset >= frame.dataSize)
            break;
        const qint64 count = qMin<qint64>(rowBytes, frame.dataSize - offset);
        std::memcpy(image.scanLine(y), frame.data + offset, size_t(count));
    }
    return image;
}

void VyxSceneWidget::onTimeout()
{
    for (int i = 0; i < sceneCount; ++i) {
        // The frame is owned here and freed after each pass; a null or empty frame leaves that
        // thumbnail as it was.
        std::unique_ptr<VyxImage> frame(sceneTable[size_t(i)].thread->frameImage());
        if (!frame || frame->dataSize <= 0)
            continue;
        const QImage image = imageFromFrame(*frame);
        if (!image.isNull())
            scenes->setThumbnail(image, i);
    }
}
