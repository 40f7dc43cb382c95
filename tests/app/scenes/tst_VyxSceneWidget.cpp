// The scene page: four composition threads compose from the start; a click on a
// thumbnail shows its scene, which becomes the scene the image-capture thread
// takes its frames from (through the shown-scene seam); thumbnails follow the
// composed frames; a frame of any size or padding is copied without reading past
// its end.

#include "AppTestSources.h"
#include "WidgetTestSupport.h"

#include "CapturedLog.h"
#include "VyxImage.h"
#include "VyxImageProcess.h"
#include "VyxLog.h"
#include "VyxPixmapItem.h"
#include "VyxSceneThumbNail.h"
#include "VyxSceneWidget.h"
#include "VyxShownScene.h"

#include <QStackedWidget>

#include <cstring>
#include <memory>

// Defines the static member that SolidSource declares, starting at false; as a non-inline static
// data member it needs exactly this one definition for the test program to link.
bool SolidSource::deletedWhileListed = false;

namespace {

// Small frames keep four composition threads and the thumbnail copies cheap.
const QSize kOutput(320, 240);
// Upper bound for every QTRY wait here, because frames and thumbnails come from the composition
// threads some time after a source is added or changed.
const int kWaitMs = 3000;
// Indexed by scene number; because the array is sized by kSceneCount, listing more colours than
// there are scenes would fail to compile.
const QColor kSceneColors[VyxSceneWidget::kSceneCount] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

// Reads the centre pixel of the frame that the shown-scene seam's current thread hands out. It
// returns an invalid QColor when there is no scene, no thread or no frame, and an invalid colour
// never equals a scene colour, so QTRY simply keeps polling. For a 320x240 frame the pixel read is
// (160, 120).
QColor centreOfFrame(VyxShownScene *scene)
{
    VyxImageProcessThread *thread = scene != nullptr ? scene->currentProcessThread() : nullptr;
    if (thread == nullptr)
        return QColor();
    // The unique_ptr deletes the handed-out frame on both return paths below.
    std::unique_ptr<VyxImage> frame(thread->frameImage());
    if (!frame)
        return QColor();
    return VyxSceneWidget::imageFromFrame(*frame).pixelColor(frame->width / 2, frame->height / 2);
}

QColor centreOf(QWidget *widget)
{
    return widget->grab().toImage().pixelColor(widget->width() / 2, widget->height() / 2);
}

// A thumbnail counts as checked when the pixel at x = 1, half way down, is strongly red: red above
// 200, and green and blue both below 80.
bool showsCheckedOutline(QWidget *item)
{
    const QColor edge = item->grab().toImage().pixelColor(1, item->height() / 2);
    return edge.red() > 200 && edge.green() < 80 && edge.blue() < 80;
}

// A frame as the composition thread hands it out, filled with a byte pattern.
std::unique_ptr<VyxImage> patternFrame(int width, int height, int dataSize)
{
    // Bytes run 1, 8, 15, … (i * 7 + 1 truncated to a byte), so neighbouring bytes always differ
    // and a row copied from the wrong offset shows up.
    auto frame = std::make_unique<VyxImage>();
    frame->width = width;
    frame->height = height;
    // With dataSize 0 no buffer is allocated at all; the "no bytes" row relies on this.
    if (dataSize > 0) {
        frame->allocate(dataSize);
        for (int i = 0; i < dataSize; ++i)
            frame->data[i] = uint8_t(i * 7 + 1);
    }
    return frame;
}

}  // namespace

// Each test gets a fresh, exposed page from init and loses it in cleanup, so no test sees
// another's sources or shown scene.
class TestVyxSceneWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsOnSceneZeroWithNothingChecked();
    void thumbnailClickSwitchesTheShownScene();
    void thumbnailsFollowTheFrames();
    void pageGoneLeavesNoShownScene();
    void frameCopyStaysInsideTheFrame_data();
    void frameCopyStaysInsideTheFrame();

private:
    std::unique_ptr<VyxSceneWidget> page;
};

// Runs before the first init, so every page built later composes 320x240 frames at 25 fps.
void TestVyxSceneWidget::initTestCase()
{
    WidgetTestSupport::resetSettings();
    MOption::instance()->setOption(kOutput, "res", "encoder");
    MOption::instance()->setOption(25, "fps", "encoder");
}

void TestVyxSceneWidget::init()
{
    page = std::make_unique<VyxSceneWidget>();
    page->resize(800, 480);
    page->show();
    // The page must be exposed before grab() returns painted pixels and before mouse clicks reach
    // the thumbnails.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
}

void TestVyxSceneWidget::cleanup()
{
    page.reset();
    // Destroying the page may schedule objects with deleteLater; flushing them here keeps them
    // from outliving the test that made them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestVyxSceneWidget::startsOnSceneZeroWithNothingChecked()
{
    QCOMPARE(VyxSceneWidget::sceneWidget(), page.get());
    // The free seam function and the static accessor must both name this page.
    QCOMPARE(sceneWidget(), static_cast<VyxShownScene *>(page.get()));
    auto *stack = page->findChild<QStackedWidget *>("stackedWidget");
    QVERIFY(stack != nullptr);
    QCOMPARE(stack->count(), VyxSceneWidget::kSceneCount);
    QCOMPARE(stack->currentIndex(), 0);
    for (int i = 0; i < VyxSceneWidget::kSceneCount; ++i) {
        QVERIFY(page->thumbnails()->item(i) != nullptr);
        // Scene 0 is shown at the start, yet no thumbnail carries the outline until one is
        // clicked.
        QVERIFY(!showsCheckedOutline(page->thumbnails()->item(i)));
    }
    // The thumbnails stack from the top in scene order.
    QCOMPARE(page->thumbnails()->item(0)->y(), 0);
    for (int i = 1; i < VyxSceneWidget::kSceneCount; ++i)
        QVERIFY(page->thumbnails()->item(i)->y() > page->thumbnails()->item(i - 1)->y());
}

void TestVyxSceneWidget::thumbnailClickSwitchesTheShownScene()
{
    // One colour per scene, each added through the editor of the scene shown.
    std::vector<std::unique_ptr<SolidSource>> sources;
    for (int i = 0; i < VyxSceneWidget::kSceneCount; ++i) {
        // Clicking first makes scene i the shown scene, so currentImageProcess() below adds the
        // source to scene i and to no other scene.
        QTest::mouseClick(page->thumbnails()->item(i), Qt::LeftButton);
        sources.push_back(std::make_unique<SolidSource>(QSize(64, 48), kSceneColors[i]));
        page->currentImageProcess()->addSource(sources.back().get(), 0, 0, 640, 480);
    }

    auto *stack = page->findChild<QStackedWidget *>("stackedWidget");
    // The order is deliberately not sequential, so a switch that only stepped to the next scene
    // would fail.
    for (int i : {2, 0, 3, 1}) {
        CapturedLog log(VyxLog::Trace);
        QTest::mouseClick(page->thumbnails()->item(i), Qt::LeftButton);
        QVERIFY(log.text().contains(QByteArray("scene changed to ") + QByteArray::number(i)));
        QCOMPARE(stack->currentIndex(), i);
        for (int other = 0; other < VyxSceneWidget::kSceneCount; ++other)
            QCOMPARE(showsCheckedOutline(page->thumbnails()->item(other)), other == i);
        // The colour is read from the capture thread's frame, not from the widget, which proves
        // the click rerouted the image-capture seam.
        QTRY_COMPARE_WITH_TIMEOUT(centreOfFrame(sceneWidget()), kSceneColors[i], kWaitMs);
    }
    // Each source is removed through its own scene before the vector destroys the sources at
    // return.
    for (int i = 0; i < VyxSceneWidget::kSceneCount; ++i) {
        QTest::mouseClick(page->thumbnails()->item(i), Qt::LeftButton);
        page->currentImageProcess()->removeSource(sources[size_t(i)].get());
    }
}

void TestVyxSceneWidget::thumbnailsFollowTheFrames()
{
    SolidSource first(QSize(64, 48), Qt::magenta);
    SolidSource third(QSize(64, 48), Qt::cyan);
    page->currentImageProcess()->addSource(&first, 0, 0, 640, 480);
    // Scene 0, shown at start, gets magenta; clicking scene 2 makes the next addSource land there.
    QTest::mouseClick(page->thumbnails()->item(2), Qt::LeftButton);
    page->currentImageProcess()->addSource(&third, 0, 0, 640, 480);

    VyxSceneThumbNail *column = page->thumbnails();
    QTRY_COMPARE_WITH_TIMEOUT(centreOf(column->item(0)), QColor(Qt::magenta), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(centreOf(column->item(2)), QColor(Qt::cyan), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(centreOf(column->item(1)), QColor(Qt::black), kWaitMs);  // an empty scene

    // A changed source reaches the thumbnail with the next frames.
    first.image.fill(Qt::white);
    QTRY_COMPARE_WITH_TIMEOUT(centreOf(column->item(0)), QColor(Qt::white), kWaitMs);

    // Removal goes through currentImageProcess(), so scene 2 must still be shown when third is
    // removed, and scene 0 must be shown again before first is removed.
    page->currentImageProcess()->removeSource(&third);
    QTest::mouseClick(page->thumbnails()->item(0), Qt::LeftButton);
    page->currentImageProcess()->removeSource(&first);
}

void TestVyxSceneWidget::pageGoneLeavesNoShownScene()
{
    // A QPointer turns null once the thread object is deleted, which is what the last check relies
    // on.
    QPointer<VyxImageProcessThread> thread = page->currentProcessThread();
    QVERIFY(!thread.isNull());
    QVERIFY(thread->isRunning());
    page.reset();
    QVERIFY(sceneWidget() == nullptr);
    QVERIFY(VyxSceneWidget::sceneWidget() == nullptr);
    QVERIFY(thread.isNull());
}

void TestVyxSceneWidget::frameCopyStaysInsideTheFrame_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("dataSize");
    QTest::addColumn<bool>("shown");

    // 5 pixels a row: 15 bytes padded to 16.
    QTest::newRow("whole padded frame") << 5 << 4 << 64 << true;
    QTest::newRow("even width, no padding") << 4 << 3 << 36 << true;
    // A stride of 16 means 32 bytes fill rows 0 and 1; rows 2 and 3 must stay black.
    QTest::newRow("two rows missing") << 5 << 4 << 32 << true;
    // 20 bytes give row 0 its 15 bytes, and row 1 gets bytes 16 to 19 (4 bytes).
    QTest::newRow("part of a row") << 5 << 4 << 20 << true;
    QTest::newRow("less than one row") << 5 << 4 << 7 << true;
    // Bytes beyond 4 rows × 16 must be ignored, and the picture stays 5x4.
    QTest::newRow("larger than the picture") << 5 << 4 << 100 << true;
    QTest::newRow("no bytes") << 5 << 4 << 0 << false;
    QTest::newRow("no width") << 0 << 4 << 64 << false;
}

void TestVyxSceneWidget::frameCopyStaysInsideTheFrame()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, dataSize);
    QFETCH(bool, shown);
    const std::unique_ptr<VyxImage> frame = patternFrame(width, height, dataSize);
    const QImage image = VyxSceneWidget::imageFromFrame(*frame);
    // A frame with no bytes or no width must give a null image rather than a picture.
    QCOMPARE(!image.isNull(), shown);
    if (!shown)
        return;
    QCOMPARE(image.size(), QSize(width, height));
    // Each row carries the frame's bytes as far as the frame holds them; the rest
    // of the picture is black.
    const int stride = VyxImage::paddedStride(width, 3);
    for (int y = 0; y < height; ++y) {
        // Worked case for "part of a row": at y = 1, 20 - 16 = 4 bytes are available; at y = 2, 20
        // - 32 is clamped to 0, so the whole row is expected black.
        const int available = qBound(0, dataSize - y * stride, width * 3);
        for (int x = 0; x < width * 3; ++x) {
            const int expected = x < available ? frame->data[y * stride + x] : 0;
            QCOMPARE(int(image.constScanLine(y)[x]), expected);
        }
    }
}

OSTRO_WIDGET_TEST_MAIN(TestVyxSceneWidget)
#include "tst_VyxSceneWidget.moc"
