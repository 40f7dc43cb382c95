#include "MediaFixtures.h"
#include "VyxPictureSource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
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
    void unreadableFileGivesNullImageAndItsCause_data();
    void unreadableFileGivesNullImageAndItsCause();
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
    QVERIFY(source.isLoaded());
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
    QVERIFY(source.isLoaded());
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

// A file that gives no picture says so and why, at once, and shows nothing.
void TestVyxPictureSource::unreadableFileGivesNullImageAndItsCause_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");   // "missing": no file; "truncated": a whole PNG cut in half
    QTest::addColumn<int>("error");
    QTest::newRow("missing still") << "absent.png" << QByteArray("missing") << int(QImageReader::FileNotFoundError);
    QTest::newRow("missing animation") << "absent.gif" << QByteArray("missing")
                                       << int(QImageReader::FileNotFoundError);
    QTest::newRow("truncated PNG") << "cut.png" << QByteArray("truncated") << int(QImageReader::InvalidDataError);
    QTest::newRow("garbage named .png") << "garbage.png" << QByteArray("\x89PNG not really a picture")
                                        << int(QImageReader::UnsupportedFormatError);
    QTest::newRow("garbage named .gif") << "garbage.gif" << QByteArray("GIF89a and then nothing of a picture")
                                        << int(QImageReader::InvalidDataError);
}

void TestVyxPictureSource::unreadableFileGivesNullImageAndItsCause()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, error);
    const QString path = QDir(m_dir.path()).filePath(fileName);
    if (content == "truncated") {
        QFile whole(writeStill(m_dir.path(), QStringLiteral("whole.png"), "png"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        content = whole.readAll();
        content.truncate(content.size() / 2);
    }
    if (content != "missing") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    VyxPictureSource source(path);
    QVERIFY(!source.isLoaded());
    QCOMPARE(int(source.loadError()), error);
    QVERIFY(!source.loadErrorText().isEmpty());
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
