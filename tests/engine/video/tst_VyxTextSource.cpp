#include "VyxTextSource.h"

#include <QPointer>
#include <QtTest>

namespace {
int drawnPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                ++count;
    return count;
}

QImage rendered(const QString &text)
{
    VyxTextSource source;
    source.setText(text);
    return source.latestImage();
}
}  // namespace

class TestVyxTextSource : public QObject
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
    void freshPictureIsTransparent();
    void givenTextIsDrawn_data();
    void givenTextIsDrawn();
    void chineseRendersAsDistinctGlyphs();
    void redrawStartsFromTransparent();
    void stopCaptureDeletesLater();
};

void TestVyxTextSource::freshPictureIsTransparent()
{
    VyxTextSource source;
    QCOMPARE(source.sourceName(), QStringLiteral("VyxTextSource"));
    const QImage image = source.latestImage();
    QCOMPARE(image.size(), QSize(100, 30));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(drawnPixels(image), 0);
}

void TestVyxTextSource::givenTextIsDrawn_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("default text of the add-text action") << "this is a text";
    QTest::newRow("short") << "Hi";
    QTest::newRow("Chinese") << QString::fromUtf8("\xe4\xbd\xa0\xe5\xa5\xbd");  // ni hao
}

// Drawn in blue, centred, with the corners left transparent; different texts give
// different pictures, so the text given is the one drawn.
void TestVyxTextSource::givenTextIsDrawn()
{
    QFETCH(QString, text);
    const QImage image = rendered(text);
    QCOMPARE(image.size(), QSize(100, 30));
    QVERIFY(drawnPixels(image) > 10);
    for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 29), QPoint(99, 29)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    bool blue = false;
    for (int y = 0; y < image.height() && !blue; ++y)
        for (int x = 0; x < image.width() && !blue; ++x) {
            const QColor colour = image.pixelColor(x, y);
            blue = colour.alpha() == 255 && colour.blue() == 255 && colour.red() == 0 && colour.green() == 0;
        }
    QVERIFY(blue);
    QVERIFY(image != rendered(text + QStringLiteral("!")));
}

// Without a CJK font every Chinese character is the same missing-glyph box; with
// one, two different characters give different pictures.
void TestVyxTextSource::chineseRendersAsDistinctGlyphs()
{
    const QImage ni = rendered(QString::fromUtf8("\xe4\xbd\xa0"));   // ni
    const QImage hao = rendered(QString::fromUtf8("\xe5\xa5\xbd"));  // hao
    QVERIFY(drawnPixels(ni) > 10);
    QVERIFY(ni != hao);
}

void TestVyxTextSource::redrawStartsFromTransparent()
{
    VyxTextSource source;
    source.setText(QStringLiteral("WWWWWWWWWWWW"));
    const int wide = drawnPixels(source.latestImage());
    source.setText(QStringLiteral("."));
    const QImage dot = source.latestImage();
    QVERIFY(drawnPixels(dot) < wide / 4);
    QCOMPARE(dot, rendered(QStringLiteral(".")));
    source.setText(QString());
    QCOMPARE(drawnPixels(source.latestImage()), 0);
}

void TestVyxTextSource::stopCaptureDeletesLater()
{
    auto *source = new VyxTextSource;
    QPointer<VyxTextSource> guard(source);
    source->setText(QStringLiteral("bye"));
    source->stopCapture();
    QVERIFY(!guard.isNull());
    QTRY_VERIFY(guard.isNull());
}

QTEST_MAIN(TestVyxTextSource)
#include "tst_VyxTextSource.moc"
