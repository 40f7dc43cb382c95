#include "LinuxCameraDevice.h"
#include "VyxCameraFrameReader.h"
#include "VyxCameraSource.h"
#include "VyxLog.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <cstdio>

namespace {
const int kWaitMs = 5000;

// The colour of pixel (x, y) in the frames we feed, as RGB.
QRgb colourAt(int x, int y)
{
    return qRgb((x * 3) & 0xFF, (y * 5) & 0xFF, (x + y) & 0xFF);
}

// A BGR (or grey, or BGRA) frame of the given size with colourAt in every pixel.
cv::Mat makeFrame(int width, int height, int channels)
{
    cv::Mat frame(height, width, CV_8UC(channels));
    for (int y = 0; y < height; ++y) {
        uint8_t *row = frame.ptr(y);
        for (int x = 0; x < width; ++x) {
            const QRgb c = colourAt(x, y);
            uint8_t *p = row + x * channels;
            if (channels == 1) {
                p[0] = uint8_t(qRed(c));
            } else {
                p[0] = uint8_t(qBlue(c));
                p[1] = uint8_t(qGreen(c));
                p[2] = uint8_t(qRed(c));
                if (channels == 4)
                    p[3] = 0x80;
            }
        }
    }
    return frame;
}

// Hands out the same frame on every read, or fails every read.
// True when OpenCV's camera capture library is mapped into this process.
bool captureLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libopencv_videoio");
}

class FakeCameraReader : public VyxCameraFrameReader
{
public:
    FakeCameraReader(const cv::Mat &frame, std::atomic<int> *reads) : m_frame(frame), m_reads(reads) {}
    bool open(int) override { return true; }
    bool read(cv::Mat &frame) override
    {
        ++*m_reads;
        if (m_frame.empty())
            return false;
        frame = m_frame;
        return true;
    }
    void release() override {}

private:
    cv::Mat m_frame;
    std::atomic<int> *m_reads;
};
}

class TestCameraSource : public QObject
{
    Q_OBJECT

private slots:
    void openFailureEndsThreadWithNullImage();
    void framesComeOutUnsheared_data();
    void framesComeOutUnsheared();
    void failingReadsWaitForTheirPeriod();
    void deviceNodeGivesOpenCvIndex_data();
    void deviceNodeGivesOpenCvIndex();
};

// OpenCV's capture library comes with some fifty megabytes of codecs and media
// frameworks: it is loaded with the first camera, never before.
void TestCameraSource::openFailureEndsThreadWithNullImage()
{
    QVERIFY(!captureLibraryMapped());
    // No camera exists at this index on any machine we build on; OpenCV is real.
    FILE *log = std::tmpfile();
    VyxLog::instance()->setConsoleStream(log);
    VyxCameraSource source;
    source.setCamera(63, QStringLiteral("no such camera"));
    source.startThread();
    const bool ended = source.wait(kWaitMs);
    VyxLog::instance()->setConsoleStream(stdout);
    QVERIFY(ended);
    QVERIFY(source.latestImage().isNull());

    std::rewind(log);
    QByteArray text;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), log)) > 0)
        text.append(buffer, int(n));
    std::fclose(log);
    QVERIFY2(text.contains("[error]") && text.contains("open camera failed."), text.constData());
    QVERIFY2(!text.contains("could not be loaded"), text.constData());
    QVERIFY(captureLibraryMapped());
}

void TestCameraSource::framesComeOutUnsheared_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("roi");  // a window into a larger frame: rows longer than the picture
    QTest::newRow("854 BGR") << 854 << 3 << false;
    QTest::newRow("1366 BGR") << 1366 << 3 << false;
    QTest::newRow("5 BGR") << 5 << 3 << false;
    QTest::newRow("854 grey") << 854 << 1 << false;
    QTest::newRow("854 BGRA") << 854 << 4 << false;
    QTest::newRow("322 BGR window") << 322 << 3 << true;
}

void TestCameraSource::framesComeOutUnsheared()
{
    QFETCH(int, width);
    QFETCH(int, channels);
    QFETCH(bool, roi);
    const int height = 37;
    cv::Mat frame = makeFrame(width, height, channels);
    if (roi) {
        cv::Mat larger(height + 4, width + 9, CV_8UC(channels), cv::Scalar::all(255));
        frame.copyTo(larger(cv::Rect(0, 0, width, height)));
        frame = larger(cv::Rect(0, 0, width, height));
        QVERIFY(!frame.isContinuous());
    }
    std::atomic<int> reads{0};
    VyxCameraSource source;
    source.setFrameReader(new FakeCameraReader(frame, &reads));
    source.setCaptureInterval(10);
    source.startThread();
    QTRY_VERIFY_WITH_TIMEOUT(!source.latestImage().isNull(), kWaitMs);
    const QImage image = source.latestImage();
    source.stop();
    QVERIFY(source.wait(kWaitMs));

    QCOMPARE(image.size(), QSize(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb c = colourAt(x, y);
            const QRgb expected = channels == 1 ? qRgb(qRed(c), qRed(c), qRed(c)) : c;
            if (image.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x).arg(y).arg(image.pixel(x, y), 0, 16).arg(expected, 0, 16)));
        }
    }
}

void TestCameraSource::failingReadsWaitForTheirPeriod()
{
    // A camera that never delivers must be retried once a period, not in a tight loop.
    std::atomic<int> reads{0};
    VyxCameraSource source;
    source.setFrameReader(new FakeCameraReader(cv::Mat(), &reads));
    source.setCaptureInterval(50);
    source.startThread();
    QTest::qWait(500);
    source.stop();
    QVERIFY(source.wait(kWaitMs));
    QVERIFY2(reads.load() >= 2, qPrintable(QString::number(reads.load())));
    // A spinning loop reads many thousands of times in half a second.
    QVERIFY2(reads.load() <= 40, qPrintable(QString::number(reads.load())));
    QVERIFY(source.latestImage().isNull());
}

void TestCameraSource::deviceNodeGivesOpenCvIndex_data()
{
    QTest::addColumn<int>("listIndex");
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<int>("expected");
    QTest::newRow("node 2 at list position 1") << 1 << "/dev/video2" << 2;
    QTest::newRow("node 0") << 0 << "/dev/video0" << 0;
    QTest::newRow("other name") << 3 << "usb-cam" << 3;
    QTest::newRow("node with suffix") << 1 << "/dev/video2x" << 1;
}

void TestCameraSource::deviceNodeGivesOpenCvIndex()
{
    QFETCH(int, listIndex);
    QFETCH(QString, deviceName);
    QFETCH(int, expected);
    QCOMPARE(cameraIndexForDevice(listIndex, deviceName), expected);
}

QTEST_GUILESS_MAIN(TestCameraSource)
#include "tst_CameraSource.moc"
