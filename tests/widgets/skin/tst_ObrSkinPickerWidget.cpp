// The background colour page: where a point of the field and the strip lies in
// colour terms (including the degenerate sizes), what a drag writes, and what the
// page shows when it is built from stored settings.

#include "AverageColor.h"
#include "ColorPickerGeometry.h"
#include "ObrSkinPickerWidget.h"
#include "QColorLuminancePicker.h"
#include "QColorPickerWidget.h"
#include "SkinTestSupport.h"

using SkinTestSupport::storedThemeValue;
using SkinTestSupport::writeThemeValues;
using namespace WidgetTestSupport;

// The slots run in declaration order, each data slot feeding the test of the same name, and init
// runs before every test.
class TestObrSkinPickerWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void geometry_data();
    void geometry();
    void hue360PaintsAsRed();
    void tinySizesNeverDivideByZero();
    void fieldDragReachesSettingsAndStyleSheet();
    void stripDragReachesSettingsAndStyleSheet();
    void colourFromOutsideWritesNothing();
    void showsStoredTheme_data();
    void showsStoredTheme();
};

namespace {

// There is one enumerator for each ColorPickerGeometry function, so a single data table covers
// them all. PaintableHue takes no size, and its rows fill that column with 0.
enum Function { HueAtX, SaturationAtY, XOfHue, YOfSaturation, ValueAtY, YOfValue, PaintableHue };

// Dispatches one table row to its function. The final return is reached only for a value outside
// the enum, and -1 matches no expected value in the table.
int evaluate(Function function, int argument, int size)
{
    switch (function) {
    case HueAtX: return ColorPickerGeometry::hueAtX(argument, size);
    case SaturationAtY: return ColorPickerGeometry::saturationAtY(argument, size);
    case XOfHue: return ColorPickerGeometry::xOfHue(argument, size);
    case YOfSaturation: return ColorPickerGeometry::yOfSaturation(argument, size);
    case ValueAtY: return ColorPickerGeometry::valueAtY(argument, size);
    case YOfValue: return ColorPickerGeometry::yOfValue(argument, size);
    case PaintableHue: return ColorPickerGeometry::paintableHue(argument);
    }
    return -1;
}

// A press or drag as a user makes it, with a real mouse event.
void pressAt(QWidget *w, const QPoint &local)
{
    // The event is sent straight to the widget with sendEvent, so it arrives whether or not the
    // widget lies under the cursor. The global position is derived from the local one.
    QMouseEvent event(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void dragAt(QWidget *w, const QPoint &local)
{
    // A move carries no button of its own but reports the left button as held, as a drag does.
    QMouseEvent event(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void releaseAt(QWidget *w, const QPoint &local)
{
    // On release the left button is the one that changed, and no button is held any more.
    QMouseEvent event(QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

QString rgbText(const QColor &c)
{
    // Only the red, green and blue part of an rgba() term is built, with the alpha left open, so a
    // stylesheet written with any alpha still matches.
    return QString("rgba(%1, %2, %3, ").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace

// QTest's addColumn and QFETCH need the enum registered as a metatype.
Q_DECLARE_METATYPE(Function)

void TestObrSkinPickerWidget::initTestCase()
{
    resetSettings();
    QVERIFY(TestEnvironment::copyDelivered("theme"));
    QVERIFY(TestEnvironment::copyDelivered("stylesheet"));
}

void TestObrSkinPickerWidget::init()
{
    // Every test starts with no stored theme values and an empty application stylesheet. Without
    // this, a stylesheet written by one drag could satisfy the next test's check.
    resetSettings();
    qApp->setStyleSheet(QString());
}

void TestObrSkinPickerWidget::geometry_data()
{
    QTest::addColumn<Function>("function");
    QTest::addColumn<int>("argument");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expected");
    // A field 400 x 224 inside its contents rectangle.
    QTest::newRow("left edge is hue 360") << HueAtX << 0 << 400 << 360;
    // x 399 is the last of 400 columns and gives hue 0. x 200 gives 180 with the fraction dropped.
    // The inverse puts hue 359 at x 1, because x 0 belongs to 360.
    QTest::newRow("right edge is hue 0") << HueAtX << 399 << 400 << 0;
    QTest::newRow("middle hue truncates") << HueAtX << 200 << 400 << 180;
    QTest::newRow("top is saturation 255") << SaturationAtY << 0 << 224 << 255;
    QTest::newRow("bottom is saturation 0") << SaturationAtY << 223 << 224 << 0;
    QTest::newRow("hue 0 sits at the right") << XOfHue << 0 << 400 << 399;
    QTest::newRow("hue 359 sits at the left") << XOfHue << 359 << 400 << 1;
    QTest::newRow("saturation 0 sits at the bottom") << YOfSaturation << 0 << 224 << 223;
    // A field one pixel wide or tall has no span: no division by zero.
    QTest::newRow("one-pixel field hue") << HueAtX << 0 << 1 << 360;
    QTest::newRow("one-pixel field saturation") << SaturationAtY << 0 << 1 << 255;
    // With a size of 1 the only column is x 0, so any hue maps there, as hue 200 does here.
    QTest::newRow("one-pixel field position") << XOfHue << 200 << 1 << 0;
    // The strip, 100 px tall: 255 at y = 4, 0 at y = 95, above its top more than 255.
    QTest::newRow("strip top") << ValueAtY << 4 << 100 << 255;
    QTest::newRow("strip bottom") << ValueAtY << 95 << 100 << 0;
    // y 0 lies four pixels above the 255 mark and gives 266, so the function itself does not cap
    // the value.
    QTest::newRow("above the strip") << ValueAtY << 0 << 100 << 266;
    QTest::newRow("value 255 at y 4") << YOfValue << 255 << 100 << 4;
    QTest::newRow("value 0 at h - 5") << YOfValue << 0 << 100 << 95;
    // In a 9-pixel strip the top mark is y 4, and the bottom mark h - 5 is also 4. Going from 255
    // at y 4 to 0 at y 5 checks that this zero span is handled.
    QTest::newRow("nine-pixel strip, top") << ValueAtY << 4 << 9 << 255;
    QTest::newRow("nine-pixel strip, below") << ValueAtY << 5 << 9 << 0;
    // Hue 360 and hue 0 are the same hue; only 360 is changed, so the left edge can be painted.
    QTest::newRow("hue 360 paints as 0") << PaintableHue << 360 << 0 << 0;
    QTest::newRow("hue 359 paints as 359") << PaintableHue << 359 << 0 << 359;
    QTest::newRow("hue 0 paints as 0") << PaintableHue << 0 << 0 << 0;
}

void TestObrSkinPickerWidget::geometry()
{
    QFETCH(Function, function);
    QFETCH(int, argument);
    QFETCH(int, size);
    QFETCH(int, expected);
    QCOMPARE(evaluate(function, argument, size), expected);
}

// QColor::fromHsv(360, ...) is invalid: the left column would paint black.
void TestObrSkinPickerWidget::hue360PaintsAsRed()
{
    // The field is grabbed without being shown. All three expected colours use value 100, which is
    // what this freshly built field paints with.
    QColorPickerWidget field;
    field.resize(200, 100);
    const QImage shot = field.grab().toImage();
    // Column 0 is hue 360 and column 199 is hue 0, and both must come out as the same
    // full-saturation red.
    QCOMPARE(shot.pixel(0, 0), QColor::fromHsv(0, 255, 100).rgb());
    QCOMPARE(shot.pixel(199, 0), QColor::fromHsv(0, 255, 100).rgb());
    // The bottom row has saturation 0, so it is grey whatever its hue.
    QCOMPARE(shot.pixel(100, 99), QColor::fromHsv(0, 0, 100).rgb());
}

void TestObrSkinPickerWidget::tinySizesNeverDivideByZero()
{
    ObrSkinPickerWidget page;
    // The field gets a single pixel and the strip nine rows, matching the one-pixel and nine-pixel
    // rows of the geometry table.
    page.field()->setFixedSize(1, 1);
    page.strip()->setFixedSize(30, 9);
    page.show();
    QApplication::processEvents();
    // The only pixel is also the left edge. The field reports hue 359 there, not the 360 that
    // hueAtX returns.
    pressAt(page.field(), QPoint(0, 0));
    QCOMPARE(page.field()->hue(), 359);
    QCOMPARE(page.field()->saturation(), 255);
    // y 5 of a nine-pixel strip lies just below its top mark, which gives value 0.
    pressAt(page.strip(), QPoint(5, 5));
    QCOMPARE(page.strip()->value(), 0);
    QVERIFY(!page.field()->grab().isNull());
    QVERIFY(!page.strip()->grab().isNull());
}

void TestObrSkinPickerWidget::fieldDragReachesSettingsAndStyleSheet()
{
    ObrSkinPickerWidget page;
    page.resize(400, 224);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QColorPickerWidget *field = page.field();
    const QRect contents = field->contentsRect();
    // The corner of the contents rectangle, not of the widget, is the field's left edge and top
    // row, so a frame cannot shift the hue.
    pressAt(field, contents.topLeft());
    QCOMPARE(field->hue(), 359);
    QCOMPARE(field->saturation(), 255);
    const QPoint end = contents.bottomRight();
    // Moving through the middle makes this a real drag; only the last position decides the result.
    dragAt(field, QPoint(contents.width() / 2, contents.height() / 2));
    dragAt(field, end);
    releaseAt(field, end);
    QCOMPARE(field->hue(), 0);
    QCOMPARE(field->saturation(), 0);

    // Hue and saturation come from the drag. The value is whatever the field holds, because the
    // strip was not touched.
    const QColor picked = QColor::fromHsv(0, 0, field->value());
    QCOMPARE(storedThemeValue("WindowBGPixmapType").toString(), QString("color"));
    QCOMPARE(storedThemeValue("WindowBGColor").value<QColor>(), picked);
    QCOMPARE(storedThemeValue("AverageColor").value<QColor>(), picked);
    QVERIFY2(qApp->styleSheet().contains(rgbText(picked)), "the stylesheet does not carry the picked colour");
}

void TestObrSkinPickerWidget::stripDragReachesSettingsAndStyleSheet()
{
    ObrSkinPickerWidget page;
    page.resize(400, 224);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QColorLuminancePicker *strip = page.strip();
    // Picking on the field first gives a saturated hue, so the strip's value changes a visible
    // colour.
    pressAt(page.field(), QPoint(page.field()->width() / 2, 0));  // hue 180, saturation 255
    // height - 5 is the value-0 mark, as in the geometry table.
    pressAt(strip, QPoint(10, strip->height() - 5));
    QCOMPARE(strip->value(), 0);
    dragAt(strip, QPoint(10, 4));
    QCOMPARE(strip->value(), 255);
    QCOMPARE(page.field()->value(), 255);
    // Above the scale the value stays clamped at 255 and keeps being reported.
    dragAt(strip, QPoint(10, 0));
    QCOMPARE(strip->value(), 255);

    // The hue is read back from the field rather than assumed to be 180, since the column clicked
    // depends on the field's width.
    const QColor picked = QColor::fromHsv(page.field()->hue(), 255, 255);
    QCOMPARE(storedThemeValue("WindowBGColor").value<QColor>(), picked);
    QCOMPARE(storedThemeValue("AverageColor").value<QColor>(), picked);
    QVERIFY(qApp->styleSheet().contains(rgbText(picked)));
}

void TestObrSkinPickerWidget::colourFromOutsideWritesNothing()
{
    ObrSkinPickerWidget page;
    // The page's signal is emitted from outside. The page must show the colour without treating it
    // as the user's choice.
    emit page.PixColor(QColor(10, 120, 200));
    int h, s, v;
    // The expected hue and value come from Qt's own conversion of the same colour; saturation is
    // not compared.
    QColor(10, 120, 200).getHsv(&h, &s, &v);
    QCOMPARE(page.field()->hue(), h);
    QCOMPARE(page.strip()->value(), v);
    QVERIFY(!storedThemeValue("WindowBGPixmapType").isValid());
    QVERIFY(!storedThemeValue("AverageColor").isValid());
    QVERIFY(qApp->styleSheet().isEmpty());
}

void TestObrSkinPickerWidget::showsStoredTheme_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QColor>("expected");
    const QString below = "/theme/saved/recommand/bg3.png";
    QTest::newRow("colour") << "color" << QString() << QColor(30, 160, 90);
    QTest::newRow("picture below the program folder")
        << "bitmap" << below << averageColor(QImage(MProgramDir::path() + below));
    // A missing picture and an unknown type both fall back to hue 100, saturation 100 and value
    // 100.
    QTest::newRow("missing picture") << "bitmap" << "/theme/saved/none.png" << QColor::fromHsv(100, 100, 100);
    QTest::newRow("unknown type") << "gradient" << below << QColor::fromHsv(100, 100, 100);
}

void TestObrSkinPickerWidget::showsStoredTheme()
{
    QFETCH(QString, type);
    QFETCH(QString, picture);
    QFETCH(QColor, expected);
    // The stored colour is written in every row, so only the type decides whether it is shown.
    writeThemeValues({{"WindowBGPixmapType", type}, {"WindowBGColor", QColor(30, 160, 90)},
                      {"WindowBGPixmap", picture}});
    ObrSkinPickerWidget page;
    int h, s, v;
    expected.getHsv(&h, &s, &v);
    // getHsv gives hue -1 for a grey, while the field reports 0, hence the qMax.
    QCOMPARE(page.field()->hue(), qMax(0, h));
    QCOMPARE(page.field()->saturation(), s);
    QCOMPARE(page.field()->value(), v);
    QCOMPARE(page.strip()->value(), v);
    QCOMPARE(storedThemeValue("WindowBGPixmapType").toString(), type);  // showing writes nothing
}

OSTRO_WIDGET_TEST_MAIN(TestObrSkinPickerWidget)
#include "tst_ObrSkinPickerWidget.moc"
