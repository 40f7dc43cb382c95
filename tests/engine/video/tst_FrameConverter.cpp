// Rescaling composed pictures: OpenCV does the work on the caller's thread, flat
// colours stay exact whatever the filter, a picture shrunk to a thumbnail is
// averaged (no source pixel skipped), one a few pixels off stays sharp.

#include "VyxFrameConverter.h"

#include <QPainter>
#include <QtTest>

#include <opencv2/core/utility.hpp>

namespace {
QImage solid(const QSize &size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// One-pixel black and white columns.
QImage stripes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return image;
}

int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// Pixels whose colour differs from colour.
int pixelsOtherThan(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += (row[x] & 0xFFFFFFu) != (colour & 0xFFFFFFu) ? 1 : 0;
    }
    return count;
}
}  // namespace

class TestFrameConverter : public QObject
{
    Q_OBJECT

private slots:
    void scalingRunsOnTheCallersThread();
    void flatColoursStayExact_data();
    void flatColoursStayExact();
    void thumbnailAveragesFineDetail();
    void nearOneRescaleKeepsTextSharp();
    void scaleIntoDrawsAsPaintingWould_data();
    void scaleIntoDrawsAsPaintingWould();
};

void TestFrameConverter::flatColoursStayExact_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("hand-placed area enlarged, white") << QSize(1268, 714) << QSize(1279, 720) << qRgb(255, 255, 255);
    QTest::newRow("area into a cut item, grey") << QSize(1280, 720) << QSize(1269, 714) << qRgb(12, 34, 56);
    QTest::newRow("preview, white") << QSize(1280, 720) << QSize(851, 479) << qRgb(255, 255, 255);
    QTest::newRow("thumbnail, colour") << QSize(1280, 720) << QSize(150, 84) << qRgb(200, 100, 1);
    QTest::newRow("doubled, white") << QSize(320, 240) << QSize(640, 480) << qRgb(255, 255, 255);
}

void TestFrameConverter::flatColoursStayExact()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(QRgb, colour);
    const QImage scaled = VyxFrameConverter::scaled(solid(from, colour), to);
    QCOMPARE(scaled.size(), to);
    QCOMPARE(pixelsOtherThan(scaled, colour), 0);
}

// Shrunk eight times, one-pixel stripes average to grey: every source column counts.
void TestFrameConverter::thumbnailAveragesFineDetail()
{
    const QImage scaled = VyxFrameConverter::scaled(stripes(QSize(1280, 720)), QSize(160, 90));
    for (int x = 0; x < scaled.width(); ++x) {
        const int grey = qGray(scaled.pixel(x, 45));
        QVERIFY2(grey >= 120 && grey <= 135, qPrintable(QStringLiteral("column %1: %2").arg(x).arg(grey)));
    }
}

// A frame-sized rescale, which OpenCV would otherwise split over a pool of worker
// threads started for it, starts no thread.
void TestFrameConverter::scalingRunsOnTheCallersThread()
{
    const int before = threadCount();
    QVERIFY(before > 0);
    VyxFrameConverter::scaled(stripes(QSize(1280, 720)), QSize(1279, 719));
    VyxFrameConverter::scaled(stripes(QSize(1280, 720)), QSize(150, 84));
    QCOMPARE(threadCount(), before);
    QCOMPARE(cv::getNumThreads(), 1);
}

// A screen area a few pixels off its item keeps its one-pixel detail: each pixel
// is a screen pixel, none blurred with its neighbour.
void TestFrameConverter::nearOneRescaleKeepsTextSharp()
{
    const QImage scaled = VyxFrameConverter::scaled(stripes(QSize(1276, 718)), QSize(1279, 720));
    int blurred = 0;
    for (int x = 0; x < scaled.width(); ++x) {
        const int grey = qGray(scaled.pixel(x, 300));
        blurred += grey != 0 && grey != 255 ? 1 : 0;
    }
    QCOMPARE(blurred, 0);
}

// A picture with detail: stripes, and a coloured square in its top-left quarter.
QImage detailed(const QSize &size, QImage::Format format)
{
    QImage image = stripes(size).convertToFormat(format);
    for (int y = size.height() / 8; y < size.height() / 4; ++y) {
        for (int x = size.width() / 8; x < size.width() / 4; ++x)
            image.setPixel(x, y, qRgba(200, 40, 90, 255));
    }
    return image;
}

void TestFrameConverter::scaleIntoDrawsAsPaintingWould_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<bool>("drawnInPlace");
    QTest::newRow("hand-placed area, enlarged") << QSize(1276, 718) << QRect(0, 0, 1279, 720) << true << true;
    QTest::newRow("same size, inside") << QSize(300, 200) << QRect(17, 33, 300, 200) << true << true;
    QTest::newRow("shrunk a lot, inside") << QSize(1280, 720) << QRect(900, 500, 200, 113) << true << true;
    QTest::newRow("reaching past the right edge") << QSize(640, 360) << QRect(1000, 100, 640, 360) << true << false;
    QTest::newRow("with alpha") << QSize(640, 360) << QRect(10, 10, 600, 338) << false << false;
}

// Drawn straight into the frame or not, the frame ends up as painting the scaled
// picture would leave it; pictures it does not take leave the frame untouched.
void TestFrameConverter::scaleIntoDrawsAsPaintingWould()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QRect, target);
    QFETCH(bool, opaque);
    QFETCH(bool, drawnInPlace);
    const QImage picture = detailed(pictureSize, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    const QImage background = solid(QSize(1280, 720), qRgb(0, 0, 0));

    QImage painted = background.copy();
    QPainter painter(&painted);
    painter.drawImage(target.topLeft(), VyxFrameConverter::scaled(picture, target.size()));
    painter.end();

    QImage inPlace = background.copy();
    QCOMPARE(VyxFrameConverter::scaleInto(picture, inPlace, target), drawnInPlace);
    QCOMPARE(inPlace, drawnInPlace ? painted : background);
}

QTEST_GUILESS_MAIN(TestFrameConverter)
#include "tst_FrameConverter.moc"
