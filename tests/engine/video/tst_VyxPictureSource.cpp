#include "MediaFixtures.h"
#include "VyxPictureSource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The fixture GIF runs at 10 frames per second; in this time several frames pass.
const int kAnimationWatchMs = 600;

// A 40x20 picture, left half red, right half blue, saved as `format`.
QString writeStill(const QString &dir, const QString &fileName, const char *format)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    const QString path = QDir(dir).filePath(fileName);
    QImageWriter writer(path, format);
    writer.setQuality(100);
    return writer.write(image) ? path : QString();
}

// The distinct frames seen while the event loop runs for watchMs.
int framesSeen(VyxPictureSource &source, int watchMs)
{
    QList<qint64> keys;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < watchMs) {
        const QImage image = source.latestImage();
        if (!image.isNull() && !keys.contains(image.cacheKey()))
            keys.append(image.cacheKey());
        QTest::qWait(20);
    }
    return keys.size();
}
}  // namespace

class TestVyxPictureSource : public QObject
{
    Q_OBJECT

public:
    // No screen is needed; without an X server the offscreen platform stands in.
    static void initMain()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

private slots:
    void initTestCase();
    void stillPicturesLoad_data();
    void stillPicturesLoad();
    void gifAnimates_data();
    void gifAnimates();
    void mixedCaseGifEndingIsStill();
    void missingFileGivesNullImage_data();
    void missingFileGivesNullImage();
    void stopCaptureEndsAnimationAndDeletesLater();

private:
    QTemporaryDir m_dir;
};

void TestVyxPictureSource::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestVyxPictureSource::stillPicturesLoad_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("PNG") << "still.png" << QByteArray("png");
    QTest::newRow("JPEG") << "still.jpg" << QByteArray("jpeg");
    QTest::newRow("BMP") << "still.bmp" << QByteArray("bmp");
    QTest::newRow("PNG named .jpg: format from content") << "really_png.jpg" << QByteArray("png");
}

void TestVyxPictureSource::stillPicturesLoad()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    const QString path = writeStill(m_dir.path(), fileName, format.constData());
    QVERIFY(!path.isEmpty());
    VyxPictureSource source(path);
    QCOMPARE(source.sourceName(), QStringLiteral("VyxPictureSource"));
    const QImage image = source.latestImage();
    QCOMPARE(image.size(), QSize(40, 20));
    const QColor left = image.pixelColor(5, 10);
    const QColor right = image.pixelColor(35, 10);
    QVERIFY2(left.red() > 200 && left.blue() < 60, qPrintable(left.name()));
    QVERIFY2(right.blue() > 200 && right.red() < 60, qPrintable(right.name()));
}

void TestVyxPictureSource::gifAnimates_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("lower-case .gif") << "anim.gif";
    QTest::newRow("upper-case .GIF") << "photo.GIF";
}

void TestVyxPictureSource::gifAnimates()
{
    QFETCH(QString, fileName);
    const QString path = MediaFixtures::animatedGif(m_dir.path(), fileName);
    QVERIFY2(!path.isEmpty(), qPrintable(MediaFixtures::lastError()));
    VyxPictureSource source(path);
    QVERIFY(framesSeen(source, kAnimationWatchMs) >= 3);
    QCOMPARE(source.latestImage().size(), QSize(64, 48));
}

// The ending is compared with its case: ".Gif" is neither ".gif" nor ".GIF", so the
// file is read as a still image, its first frame, which never changes.
void TestVyxPictureSource::mixedCaseGifEndingIsStill()
{
    const QString path = MediaFixtures::animatedGif(m_dir.path(), QStringLiteral("photo.Gif"));
    QVERIFY2(!path.isEmpty(), qPrintable(MediaFixtures::lastError()));
    VyxPictureSource source(path);
    QVERIFY(!source.latestImage().isNull());
    QCOMPARE(source.latestImage().size(), QSize(64, 48));
    QCOMPARE(framesSeen(source, kAnimationWatchMs), 1);
}

void TestVyxPictureSource::missingFileGivesNullImage_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("still") << "absent.png";
    QTest::newRow("animation") << "absent.gif";
}

void TestVyxPictureSource::missingFileGivesNullImage()
{
    QFETCH(QString, fileName);
    VyxPictureSource source(QDir(m_dir.path()).filePath(fileName));
    QVERIFY(source.latestImage().isNull());
    QTest::qWait(100);
    QVERIFY(source.latestImage().isNull());
}

// Removal from a scene: the animation stops at once (no more decoding) and the
// source is deleted later on the GUI thread, movie included.
void TestVyxPictureSource::stopCaptureEndsAnimationAndDeletesLater()
{
    const QString path = MediaFixtures::animatedGif(m_dir.path(), QStringLiteral("removed.gif"));
    QVERIFY2(!path.isEmpty(), qPrintable(MediaFixtures::lastError()));
    auto *source = new VyxPictureSource(path);
    QPointer<VyxPictureSource> guard(source);
    QTRY_VERIFY(!source->latestImage().isNull());
    const QImage lastShown = source->latestImage();
    source->stopCapture();
    QVERIFY(!guard.isNull());
    QCOMPARE(source->latestImage().cacheKey(), lastShown.cacheKey());
    QTRY_VERIFY(guard.isNull());
}

QTEST_MAIN(TestVyxPictureSource)
#include "tst_VyxPictureSource.moc"
