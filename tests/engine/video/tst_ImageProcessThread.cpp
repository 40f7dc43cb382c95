#include "VyxImage.h"
#include "VyxImageProcessThread.h"
#include "VyxPublishPause.h"
#include "VyxSourceAbstract.h"
#include "VyxStreamClock.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QtTest>

#include <atomic>

#include <memory>

namespace {
const int kWaitMs = 5000;
const int kIntervalMs = 10;

// A source whose picture the test sets.
class FakeSource : public VyxSourceAbstract
{
public:
    void setImage(const QImage &image)
    {
        QMutexLocker locker(&m_lock);
        m_image = image;
    }
    QImage latestImage() override
    {
        QMutexLocker locker(&m_lock);
        return m_image;
    }

private:
    QMutex m_lock;
    QImage m_image;
};

// A source that, once armed, blocks inside latestImage until released, as a slow
// camera or a large smooth scaling would hold a composition pass.
class BlockingSource : public VyxSourceAbstract
{
public:
    QImage latestImage() override
    {
        if (armed.load()) {
            entered.release();
            released.acquire();
        }
        return QImage(32, 24, QImage::Format_RGB888);
    }
    std::atomic<bool> armed{false};
    QSemaphore entered;
    QSemaphore released;
};

QImage solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The composed frame as a QImage (copies the padded RGB888 rows).
QImage frameOf(VyxImageProcessThread &thread)
{
    std::unique_ptr<VyxImage> frame(thread.frameImage());
    if (!frame)
        return QImage();
    const int stride = VyxImage::paddedStride(frame->width, 3);
    if (frame->dataSize != stride * frame->height)
        return QImage();
    return QImage(frame->data, frame->width, frame->height, stride, QImage::Format_RGB888).copy();
}

QRect boxOfColour(const QImage &image, QRgb colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Waits until the composed frame satisfies done; returns the last frame seen.
template <typename Done>
QImage waitForFrame(VyxImageProcessThread &thread, Done done)
{
    QElapsedTimer clock;
    clock.start();
    QImage frame;
    while (clock.elapsed() < kWaitMs) {
        frame = frameOf(thread);
        if (!frame.isNull() && done(frame))
            return frame;
        QTest::qWait(kIntervalMs);
    }
    return frame;
}
}

class TestImageProcessThread : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void sourceFittedAndCentred_data();
    void sourceFittedAndCentred();
    void laterItemCoversEarlier();
    void emptyListGivesBlackFrame();
    void pauseFreezesFrame();
    void noFrameBeforeStartOrWithoutValidSize();
    void paddedRowsKeepTheirPixels();
    void passDoesNotHoldTheLock();
    void frameNearGivesTheFrameOfThatMoment_data();
    void frameNearGivesTheFrameOfThatMoment();
    void heldFrameIsNeverPaintedAgain();
    void pictureFillingTheFrameIsTheFrame();
    void sourceStampDatesTheFrame();
};

void TestImageProcessThread::cleanup()
{
    publishPaused = false;
}

void TestImageProcessThread::sourceFittedAndCentred_data()
{
    QTest::addColumn<QRect>("itemRect");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("320x240 fills 640x480") << QRect(QPoint(0, 0), QPoint(639, 479)) << QSize(320, 240)
                                           << QRect(0, 0, 640, 480);
    QTest::newRow("400x100 letterboxed") << QRect(QPoint(0, 0), QPoint(639, 479)) << QSize(400, 100)
                                         << QRect(0, 160, 640, 160);
    QTest::newRow("5x5 into 10x10") << QRect(QPoint(10, 10), QPoint(19, 19)) << QSize(5, 5)
                                    << QRect(10, 10, 10, 10);
    QTest::newRow("tall into wide") << QRect(100, 50, 300, 200) << QSize(100, 200)
                                    << QRect(200, 50, 100, 200);
}

void TestImageProcessThread::sourceFittedAndCentred()
{
    QFETCH(QRect, itemRect);
    QFETCH(QSize, imageSize);
    QFETCH(QRect, drawn);
    const QRgb red = qRgb(255, 0, 0);
    FakeSource source;
    source.setImage(solid(imageSize.width(), imageSize.height(), red));
    VyxImageProcessThread thread;
    thread.setResolution(640, 480);
    thread.setInterval(kIntervalMs);
    thread.updateSources({VyxSourceItem{&source, itemRect}});
    thread.startThread();
    const QImage frame = waitForFrame(thread, [&](const QImage &f) { return boxOfColour(f, red) == drawn; });
    QCOMPARE(boxOfColour(frame, red), drawn);
    // Everything outside the drawn picture is black.
    QCOMPARE(boxOfColour(frame, qRgb(0, 0, 0)) | drawn, QRect(0, 0, 640, 480));
}

void TestImageProcessThread::laterItemCoversEarlier()
{
    FakeSource first;
    FakeSource second;
    first.setImage(solid(100, 100, qRgb(255, 0, 0)));
    second.setImage(solid(100, 100, qRgb(0, 0, 255)));
    VyxImageProcessThread thread;
    thread.setResolution(320, 240);
    thread.setInterval(kIntervalMs);
    thread.updateSources({VyxSourceItem{&first, QRect(0, 0, 100, 100)}, VyxSourceItem{&second, QRect(50, 50, 100, 100)}});
    thread.startThread();
    const QImage frame = waitForFrame(thread, [](const QImage &f) { return f.pixel(120, 120) == qRgb(0, 0, 255); });
    QCOMPARE(QColor(frame.pixel(75, 75)), QColor(qRgb(0, 0, 255)));
    QCOMPARE(QColor(frame.pixel(25, 25)), QColor(qRgb(255, 0, 0)));
    QCOMPARE(boxOfColour(frame, qRgb(255, 0, 0)), QRect(0, 0, 100, 100));
}

void TestImageProcessThread::emptyListGivesBlackFrame()
{
    FakeSource source;
    source.setImage(solid(64, 64, qRgb(255, 255, 255)));
    VyxImageProcessThread thread;
    thread.setResolution(160, 120);
    thread.setInterval(kIntervalMs);
    thread.updateSources({VyxSourceItem{&source, QRect(0, 0, 160, 120)}});
    thread.startThread();
    waitForFrame(thread, [](const QImage &f) { return f.pixel(80, 60) == qRgb(255, 255, 255); });
    thread.updateSources({});
    const QImage frame = waitForFrame(thread, [](const QImage &f) { return f.pixel(80, 60) == qRgb(0, 0, 0); });
    QCOMPARE(boxOfColour(frame, qRgb(0, 0, 0)), QRect(0, 0, 160, 120));
}

void TestImageProcessThread::pauseFreezesFrame()
{
    const QRgb green = qRgb(0, 255, 0);
    const QRgb blue = qRgb(0, 0, 255);
    FakeSource source;
    source.setImage(solid(64, 48, green));
    VyxImageProcessThread thread;
    thread.setResolution(64, 48);
    thread.setInterval(kIntervalMs);
    thread.updateSources({VyxSourceItem{&source, QRect(0, 0, 64, 48)}});
    thread.startThread();
    waitForFrame(thread, [&](const QImage &f) { return f.pixel(10, 10) == green; });

    publishPaused = true;
    QTest::qWait(3 * kIntervalMs);  // let a pass that began before the flag finish
    const QImage frozen = frameOf(thread);
    source.setImage(solid(64, 48, blue));
    thread.updateSources({VyxSourceItem{&source, QRect(0, 0, 32, 24)}});
    QTest::qWait(10 * kIntervalMs);
    QCOMPARE(frameOf(thread), frozen);
    QCOMPARE(QColor(frozen.pixel(40, 40)), QColor(green));

    publishPaused = false;
    const QImage resumed = waitForFrame(thread, [&](const QImage &f) { return f.pixel(10, 10) == blue; });
    QCOMPARE(QColor(resumed.pixel(10, 10)), QColor(blue));
    QCOMPARE(QColor(resumed.pixel(40, 40)), QColor(qRgb(0, 0, 0)));
}

void TestImageProcessThread::noFrameBeforeStartOrWithoutValidSize()
{
    VyxImageProcessThread notStarted;
    QVERIFY(notStarted.frameImage() == nullptr);

    VyxImageProcessThread noSize;
    noSize.setResolution(0, 0);
    noSize.setInterval(kIntervalMs);
    noSize.startThread();
    QTest::qWait(5 * kIntervalMs);
    QVERIFY(noSize.frameImage() == nullptr);
    noSize.stop();
    QVERIFY(noSize.wait(kWaitMs));
}

void TestImageProcessThread::paddedRowsKeepTheirPixels()
{
    // 854 x 3 bytes is not a multiple of 4: the frame's rows are padded.
    const int width = 854;
    const int height = 480;
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) * 60));
    FakeSource source;
    source.setImage(picture);
    VyxImageProcessThread thread;
    thread.setResolution(width, height);
    thread.setInterval(kIntervalMs);
    thread.updateSources({VyxSourceItem{&source, QRect(0, 0, width, height)}});
    thread.startThread();
    const QImage frame = waitForFrame(thread, [&](const QImage &f) { return f.pixel(853, 479) == picture.pixel(853, 479); });
    std::unique_ptr<VyxImage> image(thread.frameImage());
    QVERIFY(image);
    QCOMPARE(image->dataSize, VyxImage::paddedStride(width, 3) * height);
    QCOMPARE(image->format, VyxImage::kFormatRgb24Padded);
    QCOMPARE(image->pts, qint64(0));
    QVERIFY(image->opaque == nullptr);
    QCOMPARE(frame, picture.convertToFormat(QImage::Format_RGB888));
}

// While a pass waits on a source (or scales), the frame can still be read and the
// source list replaced: the lock is held only to copy the list and swap the frame.
void TestImageProcessThread::passDoesNotHoldTheLock()
{
    BlockingSource source;
    VyxImageProcessThread thread;
    thread.setResolution(64, 48);
    thread.setInterval(kIntervalMs);
    thread.updateSources({VyxSourceItem{&source, QRect(0, 0, 64, 48)}});
    thread.startThread();
    QTRY_VERIFY_WITH_TIMEOUT(std::unique_ptr<VyxImage>(thread.frameImage()) != nullptr, kWaitMs);
    source.armed = true;
    QVERIFY(source.entered.tryAcquire(1, kWaitMs));  // a pass is inside the source now

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<VyxImage> frame(thread.frameImage());
    thread.updateSources({});
    const qint64 blockedMs = clock.elapsed();
    source.armed = false;
    source.released.release();
    thread.stop();
    QVERIFY(thread.wait(kWaitMs));
    QVERIFY(frame != nullptr);
    QVERIFY2(blockedMs < 1000, qPrintable(QString::number(blockedMs)));
}

void TestImageProcessThread::frameNearGivesTheFrameOfThatMoment_data()
{
    QTest::addColumn<bool>("broadcast");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("keepsHistory");
    QTest::newRow("shown while publishing") << true << true << true;
    QTest::newRow("not publishing") << false << true << false;
    QTest::newRow("not shown") << true << false << false;
}

// While the scene is shown and a broadcast runs, frames of the last moments are
// kept with their times: a time between two frames gives the nearer one, a time
// past the newest gives the newest. Otherwise nobody looks back, and only the
// latest frame is kept.
void TestImageProcessThread::frameNearGivesTheFrameOfThatMoment()
{
    QFETCH(bool, broadcast);
    QFETCH(bool, shown);
    QFETCH(bool, keepsHistory);
    if (broadcast)
        VyxStreamClock::broadcast()->setOffsetUs(steadyNowUs());
    FakeSource source;
    source.setImage(solid(8, 8, qRgb(40, 40, 40)));
    VyxImageProcessThread thread;
    thread.setResolution(8, 8);
    thread.setInterval(kIntervalMs);
    thread.setShown(shown);
    QImage frame;
    int64_t frameUs = 0;
    QVERIFY(!thread.frameNear(steadyNowUs(), &frame, &frameUs));  // nothing before the start
    thread.updateSources({VyxSourceItem{&source, QRect(0, 0, 8, 8)}});
    thread.startThread();
    QTRY_VERIFY_WITH_TIMEOUT(thread.frameNear(steadyNowUs(), &frame, &frameUs) && qRed(frame.pixel(0, 0)) == 40,
                             kWaitMs);
    const int passMs = shown ? kIntervalMs : VyxImageProcessThread::kUnshownIntervalMs;
    QTest::qWait(3 * passMs);
    const int64_t darkUs = steadyNowUs();
    QTest::qWait(3 * passMs);
    source.setImage(solid(8, 8, qRgb(220, 220, 220)));
    QTRY_VERIFY_WITH_TIMEOUT(thread.frameNear(steadyNowUs(), &frame, &frameUs) && qRed(frame.pixel(0, 0)) == 220,
                             kWaitMs);
    QVERIFY(thread.frameNear(darkUs, &frame, &frameUs));
    if (keepsHistory) {
        QCOMPARE(qRed(frame.pixel(0, 0)), 40);
        QVERIFY(std::llabs(frameUs - darkUs) <= 2 * kIntervalMs * 1000);
    } else {
        QCOMPARE(qRed(frame.pixel(0, 0)), 220);
    }
    QVERIFY(thread.frameNear(steadyNowUs() + 1000000, &frame, &frameUs));
    QCOMPARE(qRed(frame.pixel(0, 0)), 220);
    thread.stop();
    QVERIFY(thread.wait(kWaitMs));
    VyxStreamClock::broadcast()->reset();
}

// Frame buffers are reused, but never one that someone still holds: a frame handed
// out keeps its picture however many passes follow.
void TestImageProcessThread::heldFrameIsNeverPaintedAgain()
{
    FakeSource source;
    source.setImage(solid(16, 16, qRgb(10, 10, 10)));
    VyxImageProcessThread thread;
    thread.setResolution(16, 16);
    thread.setInterval(kIntervalMs);
    thread.updateSources({VyxSourceItem{&source, QRect(0, 0, 16, 16)}});
    thread.startThread();
    QTRY_VERIFY_WITH_TIMEOUT(qRed(thread.latestFrame().pixel(0, 0)) == 10, kWaitMs);
    const QImage held = thread.latestFrame();
    const QImage copy = held.copy();
    QSet<qint64> keys;
    for (int shade = 20; shade <= 200; shade += 30) {
        source.setImage(solid(16, 16, qRgb(shade, shade, shade)));
        QTRY_VERIFY_WITH_TIMEOUT(qRed(thread.latestFrame().pixel(0, 0)) == shade, kWaitMs);
        keys.insert(thread.latestFrame().cacheKey());
    }
    thread.stop();
    QVERIFY(thread.wait(kWaitMs));
    QCOMPARE(held, copy);
    QCOMPARE(keys.size(), 7);  // each composed picture is told apart from the others
}

// A screen area or camera that fills the output is the frame as it is, without a
// copy; and a later, smaller picture is painted into a frame of the thread's own,
// never over the source's picture.
void TestImageProcessThread::pictureFillingTheFrameIsTheFrame()
{
    FakeSource source;
    const QImage picture = solid(64, 48, qRgb(200, 0, 0));
    const QImage pictureAsItWas = picture.copy();
    source.setImage(picture);
    VyxImageProcessThread thread;
    thread.setResolution(64, 48);
    thread.setInterval(kIntervalMs);
    thread.updateSources({VyxSourceItem{&source, QRect(0, 0, 64, 48)}});
    thread.startThread();
    QTRY_VERIFY_WITH_TIMEOUT(qRed(thread.latestFrame().pixel(0, 0)) == 200, kWaitMs);
    QCOMPARE(thread.latestFrame().constBits(), picture.constBits());

    for (int shade = 20; shade <= 200; shade += 30) {
        source.setImage(solid(32, 24, qRgb(0, shade, 0)));
        thread.updateSources({VyxSourceItem{&source, QRect(0, 0, 32, 24)}});
        QTRY_VERIFY_WITH_TIMEOUT(qGreen(thread.latestFrame().pixel(0, 0)) == shade, kWaitMs);
        QVERIFY(thread.latestFrame().constBits() != picture.constBits());
    }
    thread.stop();
    QVERIFY(thread.wait(kWaitMs));
    QCOMPARE(picture, pictureAsItWas);
}

// A composed frame shows its sources as they were captured: it carries the
// source's stamp, not the moment of composition.
void TestImageProcessThread::sourceStampDatesTheFrame()
{
    FakeSource source;
    VyxImageProcessThread thread;
    thread.setResolution(8, 8);
    thread.setInterval(5 * kIntervalMs);  // composition comes well after the capture
    thread.updateSources({VyxSourceItem{&source, QRect(0, 0, 8, 8)}});
    thread.startThread();
    QImage frame;
    int64_t frameUs = 0;
    QTRY_VERIFY_WITH_TIMEOUT(thread.frameNear(steadyNowUs(), &frame, &frameUs), kWaitMs);  // black

    QImage image = solid(8, 8, qRgb(90, 90, 90));
    const int64_t capturedUs = steadyNowUs();
    VyxImageProcessThread::stampCaptureTime(image, capturedUs);
    QCOMPARE(VyxImageProcessThread::captureTimeOf(image), capturedUs);
    QCOMPARE(VyxImageProcessThread::captureTimeOf(solid(8, 8, 0)), int64_t(0));
    source.setImage(image);
    QTRY_VERIFY_WITH_TIMEOUT(thread.frameNear(steadyNowUs(), &frame, &frameUs) && qRed(frame.pixel(0, 0)) == 90,
                             kWaitMs);
    thread.stop();
    QVERIFY(thread.wait(kWaitMs));
    // The stamp itself, unless a pass of the black frame fell between the stamp and
    // setImage: frame times never go backwards, so it is then raised to that pass's
    // time, still well before this frame's own composition.
    QVERIFY2(frameUs >= capturedUs && frameUs < capturedUs + 2 * kIntervalMs * 1000,
             qPrintable(QStringLiteral("frame %1, captured %2").arg(frameUs).arg(capturedUs)));
}

QTEST_GUILESS_MAIN(TestImageProcessThread)
#include "tst_ImageProcessThread.moc"
