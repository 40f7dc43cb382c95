#include "CapturedLog.h"
#include "MainWindowStandIn.h"
#include "VyxAVQueue.h"
#include "VyxFrameConverter.h"
#include "VyxImage.h"
#include "VyxImageCaptureThread.h"
#include "VyxImageProcessThread.h"
#include "VyxLog.h"
#include "VyxPublishPause.h"
#include "VyxShownScene.h"
#include "VyxSourceAbstract.h"
#include "VyxStreamClock.h"
#include "VyxVideoPacket.h"

#include <memory>

#include <QtTest>

#include <cstring>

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

// A source of one grey level that the test changes while it runs.
class GreySource : public VyxSourceAbstract
{
public:
    QImage latestImage() override
    {
        QImage image(64, 48, QImage::Format_RGB888);
        image.fill(qRgb(grey.load(), grey.load(), grey.load()));
        return image;
    }
    std::atomic<int> grey{0};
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

// The luma the I420 conversion gives a pixel of that colour: what the first byte
// of a captured frame holds.
int lumaOf(QRgb colour)
{
    QImage pixels(2, 2, QImage::Format_RGB32);
    pixels.fill(colour);
    VyxImage planes;
    return VyxFrameConverter::toI420(pixels, pixels.size(), &planes) ? planes.data[0] : -1;
}

int greyLuma(int grey)
{
    return lumaOf(qRgb(grey, grey, grey));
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
    void placeholderGetsThePictureOfItsMoment();
    void unchangedFrameSharesPixels();
    void headWaitingTooLongIsReportedOnce();
    void encoderFarBehindWarnsOnceAndRepeatsPictures();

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
        // The composed frame converted once to I420: Y, U and V planes of the
        // source colour.
        QCOMPARE(frames.at(i)->format, VyxImage::kFormatI420);
        QCOMPARE(frames.at(i)->dataSize, 64 * 48 * 3 / 2);
        VyxImage expected;
        QImage colour(64, 48, QImage::Format_RGB32);
        colour.fill(qRgb(10, 20, 30));
        QVERIFY(VyxFrameConverter::toI420(colour, colour.size(), &expected));
        QVERIFY(std::memcmp(frames.at(i)->data, expected.data, size_t(expected.dataSize)) == 0);
        QVERIFY(placeholders.at(i)->captured);
        QVERIFY(!placeholders.at(i)->ready);
    }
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

// The stream clock says when a placeholder's time happened; the frame composed
// then is attached, not the one current when the placeholder comes due.
void TestImageCaptureThread::placeholderGetsThePictureOfItsMoment()
{
    // A broadcast runs from the start: only then does the shown scene keep the
    // frames of the last moments.
    VyxAVQueue::instance()->streamClock()->setOffsetUs(steadyNowUs());
    GreySource source;
    source.grey = 50;
    VyxImageProcessThread composer;
    composer.setResolution(64, 48);
    composer.setInterval(kIntervalMs);
    composer.updateSources({VyxSourceItem{&source, QRect(0, 0, 64, 48)}});
    composer.startThread();
    QTRY_VERIFY_WITH_TIMEOUT(firstByte(&composer) == 50, kWaitMs);
    QTest::qWait(5 * kIntervalMs);
    const int64_t greyMomentUs = steadyNowUs();
    QTest::qWait(5 * kIntervalMs);
    source.grey = 150;
    QTRY_VERIFY_WITH_TIMEOUT(firstByte(&composer) == 150, kWaitMs);
    QTest::qWait(5 * kIntervalMs);
    m_page.shown = &composer;

    // Stream time 1000 ms happened at greyMomentUs; 1000 + the time since then is now.
    VyxAVQueue *queue = VyxAVQueue::instance();
    queue->streamClock()->setOffsetUs(greyMomentUs - 1000 * 1000);
    const int64_t nowStreamMs = 1000 + (steadyNowUs() - greyMomentUs) / 1000;
    queue->enqueue(placeholder(1000));
    queue->enqueue(placeholder(nowStreamMs));
    VyxImageCaptureThread capture;
    capture.startThread();
    QList<VyxImage *> frames = collect(capture, 2);
    capture.stop();
    QVERIFY(capture.wait(kWaitMs));
    m_page.shown = m_composer;

    QCOMPARE(frames.size(), 2);
    QCOMPARE(int(frames.at(0)->data[0]), greyLuma(50));
    QCOMPARE(int(frames.at(1)->data[0]), greyLuma(150));
    qDeleteAll(frames);
}

// Placeholders that get the same composed frame share its pixels instead of each
// holding a copy; the last one to go frees them.
void TestImageCaptureThread::unchangedFrameSharesPixels()
{
    publishPaused = true;  // the composed frame stays as it is
    VyxAVQueue *queue = VyxAVQueue::instance();
    for (int64_t dts : {40, 80, 120})
        queue->enqueue(placeholder(dts));
    QList<VyxImage *> frames;
    {
        VyxImageCaptureThread capture;
        capture.startThread();
        frames = collect(capture, 3);
        capture.stop();
        QVERIFY(capture.wait(kWaitMs));
    }  // the thread's own share goes with it
    publishPaused = false;

    QCOMPARE(frames.size(), 3);
    QVERIFY(frames.at(0)->data == frames.at(1)->data);
    QVERIFY(frames.at(1)->data == frames.at(2)->data);
    QCOMPARE(*frames.at(0)->refCount, 3);
    QCOMPARE(int(frames.at(2)->data[0]), lumaOf(qRgb(10, 20, 30)));
    qDeleteAll(frames);
}

// A head that can never get a picture (no scene shown) is logged and reported to
// the main window, once, instead of holding the broadcast silently.
void TestImageCaptureThread::headWaitingTooLongIsReportedOnce()
{
    MainWindowStandIn mainWindow;
    m_page.shown = nullptr;
    VyxAVQueue *queue = VyxAVQueue::instance();
    VyxVideoPacket *stuck = placeholder(40);
    queue->enqueue(stuck);
    std::unique_ptr<CapturedLog> log(new CapturedLog(VyxLog::Error));
    stuck->queuedAtUs -= (VyxImageCaptureThread::kHeadWaitReportMs + 1000) * 1000;  // waited long already
    VyxImageCaptureThread capture;
    capture.startThread();
    QTRY_COMPARE_WITH_TIMEOUT(mainWindow.errors.size(), 1, kWaitMs);
    QTest::qWait(10 * kIntervalMs);
    capture.stop();
    QVERIFY(capture.wait(kWaitMs));
    const QByteArray logged = log->text();
    log.reset();
    m_page.shown = m_composer;

    QCOMPARE(mainWindow.errors.size(), 1);
    QVERIFY2(mainWindow.errors.first().contains(QLatin1String("picture")), qPrintable(mainWindow.errors.first()));
    QCOMPARE(logged.count("waited"), 1);
}

// When the pictures fall more than two seconds behind the clock (a slow encoder),
// a warning says so once, and new composed frames are no longer copied: every
// further placeholder shares the last picture, so memory stays bounded.
void TestImageCaptureThread::encoderFarBehindWarnsOnceAndRepeatsPictures()
{
    GreySource source;
    source.grey = 70;
    VyxImageProcessThread composer;
    composer.setResolution(64, 48);
    composer.setInterval(kIntervalMs);
    composer.updateSources({VyxSourceItem{&source, QRect(0, 0, 64, 48)}});
    composer.startThread();
    QTRY_VERIFY_WITH_TIMEOUT(firstByte(&composer) == 70, kWaitMs);
    m_page.shown = &composer;

    VyxAVQueue *queue = VyxAVQueue::instance();
    VyxVideoPacket *encoding = placeholder(40);
    encoding->captured = true;  // the encoder has its frame and has not finished it
    queue->enqueue(encoding);
    queue->enqueue(placeholder(80));
    std::unique_ptr<CapturedLog> log(new CapturedLog(VyxLog::Warn));
    VyxImageCaptureThread capture;
    capture.startThread();
    QList<VyxImage *> frames = collect(capture, 1);
    source.grey = 200;  // a new picture, composed while the encoder is far behind
    QTRY_VERIFY_WITH_TIMEOUT(firstByte(&composer) == 200, kWaitMs);
    for (int64_t dts = 80 + VyxImageCaptureThread::kBehindWarnMs; dts < 400 + VyxImageCaptureThread::kBehindWarnMs;
         dts += 40)
        queue->enqueue(placeholder(dts));
    frames += collect(capture, 9 - frames.size());
    capture.stop();
    QVERIFY(capture.wait(kWaitMs));
    const QByteArray logged = log->text();
    log.reset();
    m_page.shown = m_composer;

    QCOMPARE(frames.size(), 9);
    QCOMPARE(logged.count("behind"), 1);
    for (const VyxImage *frame : frames) {
        QVERIFY(frame->data == frames.first()->data);
        QCOMPARE(int(frame->data[0]), greyLuma(70));
    }
    qDeleteAll(frames);
}

QTEST_GUILESS_MAIN(TestImageCaptureThread)
#include "tst_ImageCaptureThread.moc"
