#include "VyxAVQueue.h"
#include "VyxImage.h"
#include "VyxImageCaptureThread.h"
#include "VyxImageProcessThread.h"
#include "VyxShownScene.h"
#include "VyxSourceAbstract.h"
#include "VyxVideoPacket.h"

#include <QtTest>

#include <atomic>

namespace {
const int kWaitMs = 5000;
const int kIntervalMs = 10;

class SolidSource : public VyxSourceAbstract
{
public:
    QImage latestImage() override
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(qRgb(10, 20, 30));
        return image;
    }
};

// Stands in for the scene page: shows one composition thread, or none.
class FakeScenePage : public VyxShownScene
{
public:
    VyxImageProcessThread *currentProcessThread() override { return shown.load(); }
    std::atomic<VyxImageProcessThread *> shown{nullptr};
};

int firstByte(VyxImageProcessThread *composer)
{
    VyxImage *frame = composer->frameImage();
    const int value = frame != nullptr ? frame->data[0] : -1;
    delete frame;
    return value;
}

VyxVideoPacket *placeholder(int64_t dtsMs)
{
    VyxVideoPacket *packet = new VyxVideoPacket;
    packet->dts = dtsMs;
    return packet;
}
}

class TestImageCaptureThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void claimMarksOldestUncapturedAndGivesItsTime();
    void onePlaceholderOneFrameInQueueOrder();
    void noPlaceholdersNoFrames();
    void noSceneLeavesPlaceholderWaiting();
    void clearAndFreeEmptiesList();

private:
    QList<VyxImage *> collect(VyxImageCaptureThread &capture, int count);

    SolidSource m_source;
    FakeScenePage m_page;
    VyxImageProcessThread *m_composer = nullptr;
};

void TestImageCaptureThread::initTestCase()
{
    m_composer = new VyxImageProcessThread;
    m_composer->setResolution(64, 48);
    m_composer->setInterval(kIntervalMs);
    m_composer->updateSources({VyxSourceItem{&m_source, QRect(0, 0, 64, 48)}});
    m_composer->startThread();
    // Wait for the first composed pass (the frame is black before it).
    QTRY_VERIFY_WITH_TIMEOUT(firstByte(m_composer) == 10, kWaitMs);
    setSceneWidget(&m_page);
}

void TestImageCaptureThread::cleanupTestCase()
{
    setSceneWidget(nullptr);
    delete m_composer;
}

void TestImageCaptureThread::init()
{
    m_page.shown = m_composer;
}

void TestImageCaptureThread::cleanup()
{
    VyxAVQueue::destroyInstance();
}

QList<VyxImage *> TestImageCaptureThread::collect(VyxImageCaptureThread &capture, int count)
{
    QList<VyxImage *> frames;
    QElapsedTimer clock;
    clock.start();
    while (frames.size() < count && clock.elapsed() < kWaitMs) {
        frames += capture.takeImages();
        QTest::qWait(kIntervalMs);
    }
    return frames;
}

void TestImageCaptureThread::claimMarksOldestUncapturedAndGivesItsTime()
{
    VyxAVQueue *queue = VyxAVQueue::instance();
    VyxVideoPacket *filled = placeholder(33);
    filled->ready = true;  // the encoder filled it before any frame came
    VyxVideoPacket *first = placeholder(66);
    VyxVideoPacket *second = placeholder(99);
    queue->enqueue(filled);
    queue->enqueue(first);
    queue->enqueue(second);

    int64_t dtsMs = -1;
    QCOMPARE(queue->claimUncapturedVideo(&dtsMs), static_cast<VyxAVPacket *>(first));
    QCOMPARE(dtsMs, int64_t(66));
    QVERIFY(first->captured);
    QCOMPARE(queue->claimUncapturedVideo(&dtsMs), static_cast<VyxAVPacket *>(second));
    QCOMPARE(dtsMs, int64_t(99));
    QVERIFY(queue->claimUncapturedVideo(&dtsMs) == nullptr);
    QVERIFY(!filled->captured);
}

void TestImageCaptureThread::onePlaceholderOneFrameInQueueOrder()
{
    VyxAVQueue *queue = VyxAVQueue::instance();
    QList<VyxVideoPacket *> placeholders;
    for (int64_t dts : {33, 66, 99}) {
        placeholders.append(placeholder(dts));
        queue->enqueue(placeholders.last());
    }
    VyxImageCaptureThread capture;
    capture.startThread();
    QList<VyxImage *> frames = collect(capture, 3);
    QTest::qWait(5 * kIntervalMs);
    frames += capture.takeImages();  // nothing more may come
    capture.stop();
    QVERIFY(capture.wait(kWaitMs));

    QCOMPARE(frames.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(frames.at(i)->pts, placeholders.at(i)->dts);
        QCOMPARE(frames.at(i)->opaque, static_cast<void *>(placeholders.at(i)));
        QCOMPARE(frames.at(i)->width, 64);
        QCOMPARE(frames.at(i)->height, 48);
        QCOMPARE(frames.at(i)->dataSize, VyxImage::paddedStride(64, 3) * 48);
        // A copy of the composed frame: RGB bytes of the source colour.
        QCOMPARE(int(frames.at(i)->data[0]), 10);
        QCOMPARE(int(frames.at(i)->data[1]), 20);
        QCOMPARE(int(frames.at(i)->data[2]), 30);
        QVERIFY(placeholders.at(i)->captured);
        QVERIFY(!placeholders.at(i)->ready);
    }
    QVERIFY(frames.at(0)->data != frames.at(1)->data);
    qDeleteAll(frames);
}

void TestImageCaptureThread::noPlaceholdersNoFrames()
{
    VyxAVQueue::instance();
    VyxImageCaptureThread capture;
    capture.startThread();
    QTest::qWait(10 * kIntervalMs);
    QVERIFY(capture.takeImages().isEmpty());
}

void TestImageCaptureThread::noSceneLeavesPlaceholderWaiting()
{
    m_page.shown = nullptr;
    VyxVideoPacket *waiting = placeholder(40);
    VyxAVQueue::instance()->enqueue(waiting);
    VyxImageCaptureThread capture;
    capture.startThread();
    QTest::qWait(10 * kIntervalMs);
    QVERIFY(capture.takeImages().isEmpty());
    QVERIFY(!waiting->captured);

    m_page.shown = m_composer;
    QList<VyxImage *> frames = collect(capture, 1);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first()->pts, int64_t(40));
    QVERIFY(waiting->captured);
    qDeleteAll(frames);
}

void TestImageCaptureThread::clearAndFreeEmptiesList()
{
    VyxAVQueue *queue = VyxAVQueue::instance();
    queue->enqueue(placeholder(40));
    queue->enqueue(placeholder(80));
    VyxImageCaptureThread capture;
    capture.startThread();
    QTRY_VERIFY_WITH_TIMEOUT(queue->findUncapturedVideo() == nullptr, kWaitMs);
    capture.stop();
    QVERIFY(capture.wait(kWaitMs));
    capture.clearAndFree();
    QVERIFY(capture.takeImages().isEmpty());
}

QTEST_GUILESS_MAIN(TestImageCaptureThread)
#include "tst_ImageCaptureThread.moc"
