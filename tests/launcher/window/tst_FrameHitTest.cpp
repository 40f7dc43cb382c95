/*
 * Table-driven check of frameZoneAt, which maps a point in a 1280 by 720 window to a resize band,
 * the caption drag area or nothing. The result depends on whether the window is maximised and
 * whether the publish button shows. Most rows are placed one pixel either side of a boundary, so a
 * shift of any edge fails a named row.
 */
#include "FrameHitTest.h"

#include <QtTest>

// Registering FrameZone as a metatype lets it serve as a QTest data column.
Q_DECLARE_METATYPE(FrameZone)

class tst_FrameHitTest : public QObject
{
    Q_OBJECT

private slots:
    void zones_data();
    void zones();
};

void tst_FrameHitTest::zones_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("publishVisible");
    QTest::addColumn<FrameZone>("zone");

    // A normal 1280 x 720 window: 7-pixel shadow, 3-pixel bands inside it.
    QTest::newRow("left band") << QPoint(8, 300) << false << false << FrameZone::Left;
    // Together with the next row this pins the left band to x 8 to 10: x 7 lies in the shadow and
    // x 11 lies inside.
    QTest::newRow("shadow left of the band") << QPoint(7, 300) << false << false << FrameZone::None;
    QTest::newRow("inside, right of the band") << QPoint(11, 300) << false << false << FrameZone::None;
    QTest::newRow("top-left corner") << QPoint(8, 8) << false << false << FrameZone::TopLeft;
    // x 1270 falls in the right band and y 10 in the top band, so their corner wins.
    QTest::newRow("top-right corner") << QPoint(1270, 10) << false << false << FrameZone::TopRight;
    QTest::newRow("bottom-left corner") << QPoint(10, 710) << false << false << FrameZone::BottomLeft;
    QTest::newRow("bottom-right corner") << QPoint(1272, 712) << false << false << FrameZone::BottomRight;
    QTest::newRow("right band") << QPoint(1272, 300) << false << false << FrameZone::Right;
    // The right band ends at x 1272, leaving x 1273 to 1279 as shadow.
    QTest::newRow("right shadow") << QPoint(1273, 300) << false << false << FrameZone::None;
    QTest::newRow("top band beats the caption") << QPoint(600, 9) << false << false << FrameZone::Top;
    QTest::newRow("bottom band") << QPoint(600, 710) << false << false << FrameZone::Bottom;
    QTest::newRow("caption start") << QPoint(137, 20) << false << false << FrameZone::Caption;
    // x 136 belongs to a caption button, so the draggable caption begins at x 137.
    QTest::newRow("caption button") << QPoint(136, 20) << false << false << FrameZone::None;
    QTest::newRow("caption top row") << QPoint(600, 7) << false << false << FrameZone::Caption;
    // With the next row this bounds the caption at y 51; y 7 still counts as caption even though
    // it lies outside the top band.
    QTest::newRow("caption bottom row") << QPoint(600, 51) << false << false << FrameZone::Caption;
    QTest::newRow("below the caption") << QPoint(600, 52) << false << false << FrameZone::None;
    QTest::newRow("caption end") << QPoint(1152, 20) << false << false << FrameZone::Caption;
    QTest::newRow("tool buttons") << QPoint(1153, 20) << false << false << FrameZone::None;
    QTest::newRow("caption end, publish shown") << QPoint(1072, 20) << false << true << FrameZone::Caption;
    // Showing publish moves the caption's end from x 1152 to 1072, so the button takes 80 pixels.
    QTest::newRow("publish button") << QPoint(1073, 20) << false << true << FrameZone::None;
    // Maximised: no bands, the caption starts at the edge.
    QTest::newRow("maximised left edge") << QPoint(1, 300) << true << false << FrameZone::None;
    QTest::newRow("maximised top edge is caption") << QPoint(600, 2) << true << false << FrameZone::Caption;
    // The caption start moves from 137 to 130 when maximised, which is 7 pixels earlier.
    QTest::newRow("maximised caption start") << QPoint(130, 0) << true << false << FrameZone::Caption;
    QTest::newRow("maximised caption button") << QPoint(129, 0) << true << false << FrameZone::None;
}

void tst_FrameHitTest::zones()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, maximised);
    QFETCH(bool, publishVisible);
    QFETCH(FrameZone, zone);
    QCOMPARE(frameZoneAt(pos, QSize(1280, 720), maximised, publishVisible), zone);
}

// No application object is created, since frameZoneAt needs only the point, the size and the two
// flags.
QTEST_APPLESS_MAIN(tst_FrameHitTest)
#include "tst_FrameHitTest.moc"
