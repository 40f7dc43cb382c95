#include "AverageColor.h"

#include "WidgetTestSupport.h"

#include <QImage>

class TestAverageColor : public QObject
{
    Q_OBJECT

private slots:
    void average_data();
    void average();
};

namespace {
QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage halves(const QColor &left, const QColor &right)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixelColor(x, y, x < 2 ? left : right);
    return image;
}
}  // namespace

void TestAverageColor::average_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("no pixels is black") << QImage() << QColor(0, 0, 0, 255);
    QTest::newRow("one colour") << filled(QSize(3, 5), QColor(10, 200, 33)) << QColor(10, 200, 33, 255);
    // 255 + 0 over two pixels is 127.5: integer division truncates.
    QTest::newRow("truncates") << halves(QColor(255, 0, 9), QColor(0, 255, 0)) << QColor(127, 127, 4, 255);
    QTest::newRow("alpha of the picture is ignored")
        << halves(QColor(40, 40, 40, 0), QColor(40, 40, 40, 10)) << QColor(40, 40, 40, 255);
    // 9 million white pixels: a 32-bit red sum would pass 2^31 and go negative.
    QTest::newRow("picture beyond 32-bit sums") << filled(QSize(3000, 3000), Qt::white) << QColor(255, 255, 255, 255);
}

void TestAverageColor::average()
{
    QFETCH(QImage, image);
    QFETCH(QColor, expected);
    QCOMPARE(averageColor(image), expected);
    // A pixmap premultiplies alpha, so only opaque pictures read the same through it.
    if (!image.hasAlphaChannel())
        QCOMPARE(averageColor(QPixmap::fromImage(image)), expected);
}

OSTRO_WIDGET_TEST_MAIN(TestAverageColor)
#include "tst_AverageColor.moc"
