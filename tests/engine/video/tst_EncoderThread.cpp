#include "MOption.h"
#include "VyxAVQueue.h"
#include "VyxContext.h"
#include "VyxEncoderThread.h"
#include "VyxFrameConverter.h"
#include "VyxImage.h"
#include "VyxImageCaptureThread.h"
#include "VyxImageProcessThread.h"
#include "VyxShownScene.h"
#include "VyxSourceAbstract.h"
#include "VyxStreamHeaders.h"
#include "VyxVideoPacket.h"

#include <QtTest>

#include <libyuv.h>
#include <opencv2/imgproc.hpp>

#include <memory>

namespace {
const int kWaitMs = 10000;

void writeEncoderSettings(const QSize &res, int fps)
{
    MOption *options = MOption::instance();
    options->setOption(res, QStringLiteral("res"), QStringLiteral("encoder"));
    options->setOption(fps, QStringLiteral("fps"), QStringLiteral("encoder"));
    options->setOption(600, QStringLiteral("bitrate"), QStringLiteral("encoder"));
    options->setOption(2, QStringLiteral("KeyFrameInterval"), QStringLiteral("x264"));
}

// A composed frame: RGB rows padded to 4 bytes, colour depending on the column
// (so a sheared conversion shows), and something that moves with index.
VyxImage *composedFrame(int width, int height, int index, int64_t pts = 0)
{
    VyxImage *frame = new VyxImage;
    const int stride = VyxImage::paddedStride(width, 3);
    frame->allocate(stride * height);
    frame->width = width;
    frame->height = height;
    frame->format = VyxImage::kFormatRgb24Padded;
    frame->pts = pts;
    for (int y = 0; y < height; ++y) {
        uint8_t *row = frame->data + y * stride;
        for (int x = 0; x < width; ++x) {
            row[x * 3] = uint8_t((x * 5 + index * 8) & 0xFF);
            row[x * 3 + 1] = uint8_t((x * 3) & 0xFF);
            row[x * 3 + 2] = uint8_t(x & 0xFF);
        }
        for (int pad = width * 3; pad < stride; ++pad)
            row[pad] = 0xEE;  // padding bytes that must never reach the picture
    }
    return frame;
}

VyxVideoPacket *placeholder(int64_t dtsMs)
{
    VyxVideoPacket *packet = new VyxVideoPacket;
    packet->dts = dtsMs;
    return packet;
}

class MovingSource : public VyxSourceAbstract
{
public:
    QImage latestImage() override
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(qRgb(40, 40, 40));
        const int x = int(m_calls++ % 56);
        for (int y = 0; y < 48; ++y)
            for (int dx = 0; dx < 8; ++dx)
                image.setPixel(x + dx, y, qRgb(250, 250, 250));
        return image;
    }

private:
    std::atomic<int> m_calls{0};
};

class OneScenePage : public VyxShownScene
{
public:
    explicit OneScenePage(VyxImageProcessThread *thread) : m_thread(thread) {}
    VyxImageProcessThread *currentProcessThread() override { return m_thread; }

private:
    VyxImageProcessThread *m_thread;
};
}

class TestEncoderThread : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void conversionUsesRealRowStride_data();
    void conversionUsesRealRowStride();
    void unusableFramesRefusedWithoutThrowing();
    void noConversionWithoutOpenEncoder();
    void lostFrameHoldsQueueOnlyUntilNextPicture();
    void frameOfAnotherSizeIsScaled_data();
    void frameOfAnotherSizeIsScaled();
    void pipelineFillsPlaceholdersInOrder();
    void lateFramesSkippedForTheNewest_data();
    void lateFramesSkippedForTheNewest();
    void i420FramesEncodedWithoutConversion();
};

void TestEncoderThread::cleanup()
{
    VyxContext::instance()->imageCaptureThread = nullptr;
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();
}

void TestEncoderThread::conversionUsesRealRowStride_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("854 (padded rows)") << 854;
    QTest::newRow("1366 (padded rows)") << 1366;
    QTest::newRow("640 (tight rows)") << 640;
}

void TestEncoderThread::conversionUsesRealRowStride()
{
    QFETCH(int, width);
    const int height = 480;
    std::unique_ptr<VyxImage> frame(composedFrame(width, height, 0));
    cv::Mat i420;
    QVERIFY(VyxEncoderThread::toI420(*frame, i420));

    // The same picture from tightly packed rows is the reference.
    cv::Mat tight(height, width, CV_8UC3);
    const int stride = VyxImage::paddedStride(width, 3);
    for (int y = 0; y < height; ++y)
        std::memcpy(tight.ptr(y), frame->data + y * stride, size_t(width) * 3);
    cv::Mat expected(height * 3 / 2, width, CV_8UC1);
    uint8_t *y = expected.data;
    libyuv::RAWToI420(tight.data, width * 3, y, width, y + width * height, width / 2,
                      y + width * height * 5 / 4, width / 2, width, height);
    QCOMPARE(i420.total(), size_t(width) * height * 3 / 2);
    QVERIFY(i420.isContinuous());
    QCOMPARE(cv::norm(i420, expected, cv::NORM_INF), 0.0);
    // The same video-range BT.601 luma as OpenCV's conversion, give or take
    // rounding (the chroma differs: libyuv averages each 2x2 block).
    cv::Mat openCv;
    cv::cvtColor(tight, openCv, cv::COLOR_RGB2YUV_I420);
    QVERIFY(cv::norm(i420.rowRange(0, height), openCv.rowRange(0, height), cv::NORM_INF) <= 2.0);
}

void TestEncoderThread::unusableFramesRefusedWithoutThrowing()
{
    cv::Mat i420;
    std::unique_ptr<VyxImage> odd(composedFrame(853, 480, 0));
    QVERIFY(!VyxEncoderThread::toI420(*odd, i420));  // x264 takes no odd sides
    std::unique_ptr<VyxImage> shortBuffer(composedFrame(854, 480, 0));
    shortBuffer->height = 481;  // claims a row more than it holds
    QVERIFY(!VyxEncoderThread::toI420(*shortBuffer, i420));
    VyxImage empty;
    QVERIFY(!VyxEncoderThread::toI420(empty, i420));
}

void TestEncoderThread::noConversionWithoutOpenEncoder()
{
    std::unique_ptr<VyxImage> frame(composedFrame(640, 480, 0));
    VyxEncoderThread notInitialised;
    QCOMPARE(notInitialised.encodeFrame(frame.get()), -1);

    writeEncoderSettings(QSize(641, 480), 25);
    VyxEncoderThread failed;
    QCOMPARE(failed.init(), -1);
    std::unique_ptr<VyxImage> odd(composedFrame(641, 480, 0));
    QCOMPARE(failed.encodeFrame(odd.get()), -1);
}

void TestEncoderThread::lostFrameHoldsQueueOnlyUntilNextPicture()
{
    writeEncoderSettings(QSize(320, 240), 25);
    VyxEncoderThread thread;
    QCOMPARE(thread.init(), 0);
    VyxAVQueue *queue = VyxAVQueue::instance();
    QList<VyxVideoPacket *> placeholders;
    for (int i = 1; i <= 4; ++i) {
        placeholders.append(placeholder(i * 40));
        queue->enqueue(placeholders.last());
    }
    // Frame 2 cannot be converted (odd width) and is never encoded.
    const QList<int> widths = {320, 161, 320, 320, 320};
    QList<int> results;
    for (int i = 0; i < widths.size(); ++i) {
        std::unique_ptr<VyxImage> frame(composedFrame(widths.at(i), 240, i, (i + 1) * 40));
        results.append(thread.encodeFrame(frame.get()));
    }
    // x264 holds the first picture back one call; the lost frame costs one more.
    QCOMPARE(results, QList<int>({-2, -1, 0, 0, 0}));
    QVERIFY(placeholders.at(0)->ready);
    QVERIFY(placeholders.at(1)->ready);
    QVERIFY(placeholders.at(2)->ready);
    QVERIFY(!placeholders.at(3)->ready);  // waits for the next picture

    QList<VyxAVPacket *> ready = queue->takeReady();
    QCOMPARE(ready.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(ready.at(i)->dts, int64_t((i + 1) * 40));
    qDeleteAll(ready);
}

void TestEncoderThread::frameOfAnotherSizeIsScaled_data()
{
    QTest::addColumn<QSize>("frameSize");
    QTest::newRow("smaller") << QSize(160, 120);
    QTest::newRow("larger") << QSize(640, 480);
    QTest::newRow("other shape") << QSize(320, 100);
}

// A scene composed at another size than the encoder's (its resolution changed while
// publishing) still fills placeholders, with the picture stretched to the encoder.
void TestEncoderThread::frameOfAnotherSizeIsScaled()
{
    QFETCH(QSize, frameSize);
    const QSize encoderSize(320, 240);
    writeEncoderSettings(encoderSize, 25);
    VyxEncoderThread thread;
    QCOMPARE(thread.init(), 0);
    VyxAVQueue *queue = VyxAVQueue::instance();
    QList<VyxVideoPacket *> placeholders;
    for (int i = 1; i <= 3; ++i) {
        placeholders.append(placeholder(i * 40));
        queue->enqueue(placeholders.last());
    }
    QList<int> results;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<VyxImage> frame(composedFrame(frameSize.width(), frameSize.height(), i, (i + 1) * 40));
        results.append(thread.encodeFrame(frame.get()));
    }
    QCOMPARE(results, QList<int>({-2, 0, 0}));  // x264 holds the first picture back one call
    QVERIFY(placeholders.at(0)->ready);
    QVERIFY(placeholders.at(1)->ready);

    // The scaled picture: a frame of one colour stays that colour at the encoder's size.
    std::unique_ptr<VyxImage> plain(composedFrame(frameSize.width(), frameSize.height(), 0));
    for (int y = 0; y < plain->height; ++y) {
        uint8_t *row = plain->data + y * VyxImage::paddedStride(plain->width, 3);
        for (int x = 0; x < plain->width * 3; x += 3) {
            row[x] = 200;
            row[x + 1] = 100;
            row[x + 2] = 50;
        }
    }
    cv::Mat i420;
    QVERIFY(VyxEncoderThread::toI420(*plain, i420));
    cv::Mat scaled;
    QVERIFY(VyxEncoderThread::scaleI420(i420, encoderSize, scaled));
    QCOMPARE(scaled.total(), size_t(encoderSize.width() * encoderSize.height() * 3 / 2));
    QCOMPARE(int(scaled.data[0]), int(i420.data[0]));                                          // Y
    QCOMPARE(int(scaled.data[encoderSize.width() * encoderSize.height()]),
             int(i420.data[frameSize.width() * frameSize.height()]));                            // U
    QCOMPARE(int(scaled.data[scaled.total() - 1]), int(i420.data[i420.total() - 1]));          // V
}

void TestEncoderThread::pipelineFillsPlaceholdersInOrder()
{
    writeEncoderSettings(QSize(64, 48), 25);
    MovingSource source;
    VyxImageProcessThread composer;
    composer.setResolution(64, 48);
    composer.setInterval(10);
    composer.updateSources({VyxSourceItem{&source, QRect(0, 0, 64, 48)}});
    composer.startThread();
    OneScenePage page(&composer);
    setSceneWidget(&page);

    VyxEncoderThread encoder;
    QCOMPARE(encoder.init(), 0);
    VyxImageCaptureThread capture;
    VyxContext::instance()->imageCaptureThread = &capture;
    encoder.startThread();
    capture.startThread();

    // The clock's placeholders, as the audio thread would queue them.
    VyxAVQueue *queue = VyxAVQueue::instance();
    const int count = 12;
    for (int i = 1; i <= count; ++i)
        queue->enqueue(placeholder(i * 40));
    QList<VyxAVPacket *> sent;
    QElapsedTimer clock;
    clock.start();
    // The last picture stays inside x264, so all but the last placeholder fill.
    while (sent.size() < count - 1 && clock.elapsed() < kWaitMs) {
        sent += queue->takeReady();
        QTest::qWait(10);
    }
    capture.stop();
    capture.wait();
    encoder.stop();
    encoder.wait();
    VyxContext::instance()->imageCaptureThread = nullptr;
    setSceneWidget(nullptr);
    capture.clearAndFree();

    QCOMPARE(sent.size(), count - 1);
    for (int i = 0; i < sent.size(); ++i) {
        QCOMPARE(sent.at(i)->dts, int64_t((i + 1) * 40));
        QVERIFY(sent.at(i)->payload.size() > 5);
    }
    QCOMPARE(quint8(sent.at(0)->payload.data()[0]), quint8(0x17));
    qDeleteAll(sent);
}

void TestEncoderThread::lateFramesSkippedForTheNewest_data()
{
    QTest::addColumn<int64_t>("lateByUs");
    QTest::addColumn<int>("skipped");
    QTest::newRow("seconds late: only the newest is encoded") << int64_t(5000000) << 5;
    QTest::newRow("on time: every frame is encoded") << int64_t(0) << 0;
}

// An encoder that fell behind (a slow machine) gets a batch of six frames whose
// placeholders lie in the past. Late frames are not encoded one by one: the newest
// is encoded once, the others' placeholders leave the queue, and the stream goes on
// from the newest picture.
void TestEncoderThread::lateFramesSkippedForTheNewest()
{
    QFETCH(int64_t, lateByUs);
    QFETCH(int, skipped);
    writeEncoderSettings(QSize(320, 240), 25);
    VyxEncoderThread thread;
    QCOMPARE(thread.init(), 0);
    VyxAVQueue *queue = VyxAVQueue::instance();
    // Stream time 0 happened lateByUs ago.
    queue->streamClock()->setOffsetUs(steadyNowUs() - lateByUs);
    QList<VyxImage *> batch;
    for (int i = 1; i <= 7; ++i) {
        VyxVideoPacket *packet = placeholder(i * 40);
        queue->enqueue(packet);
        VyxImage *frame = composedFrame(320, 240, i, i * 40);
        frame->opaque = packet;
        batch.append(frame);
    }
    VyxImage *lastFrame = batch.takeLast();  // arrives in the next batch
    thread.encodeBatch(batch);
    QCOMPARE(thread.skippedFrames(), int64_t(skipped));
    thread.encodeBatch({lastFrame});
    QCOMPARE(thread.skippedFrames(), int64_t(skipped));

    // x264 holds one picture back: the pictures encoded fill all placeholders kept
    // but the last, in time order.
    const QList<VyxAVPacket *> ready = queue->takeReady();
    QList<int64_t> times;
    for (const VyxAVPacket *packet : ready)
        times.append(packet->dts);
    const QList<int64_t> expected = skipped > 0 ? QList<int64_t>({240}) : QList<int64_t>({40, 80, 120, 160, 200, 240});
    QCOMPARE(times, expected);
    QCOMPARE(quint8(ready.first()->payload.data()[0]), quint8(0x17));  // starts with a key frame
    qDeleteAll(ready);
    QCOMPARE(queue->size(), 1);  // the last placeholder waits for the next picture
}

// Frames the image-capture thread converted to I420 go to x264 as they are.
void TestEncoderThread::i420FramesEncodedWithoutConversion()
{
    writeEncoderSettings(QSize(320, 240), 25);
    VyxEncoderThread thread;
    QCOMPARE(thread.init(), 0);
    VyxAVQueue *queue = VyxAVQueue::instance();
    for (int i = 1; i <= 3; ++i)
        queue->enqueue(placeholder(i * 40));
    QList<int> results;
    for (int i = 0; i < 3; ++i) {
        QImage composed(320, 240, QImage::Format_RGB32);
        composed.fill(qRgb(20 * i, 100, 200));
        VyxImage frame;
        QVERIFY(VyxFrameConverter::toI420(composed, composed.size(), &frame));
        QCOMPARE(frame.format, VyxImage::kFormatI420);
        QCOMPARE(frame.dataSize, 320 * 240 * 3 / 2);
        results.append(thread.encodeFrame(&frame));
    }
    QCOMPARE(results, QList<int>({-2, 0, 0}));
    VyxImage truncated;
    truncated.allocate(100);
    truncated.width = 320;
    truncated.height = 240;
    truncated.format = VyxImage::kFormatI420;
    QCOMPARE(thread.encodeFrame(&truncated), -1);  // fewer bytes than its planes need
}

QTEST_GUILESS_MAIN(TestEncoderThread)
#include "tst_EncoderThread.moc"
