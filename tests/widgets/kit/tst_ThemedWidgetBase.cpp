/*
 * Checks ThemedWidgetBase through FramedWindow, a QWidget that mixes in the base and paints with
 * its paintFrame, along with the theme registry, pixmapWithAlpha and ThemeConfig. Theme values are
 * written through MOption and take effect when a window is built, on reloadTheme, or on
 * applyThemeToAll. init calls WidgetTestSupport::resetSettings so each test starts from the
 * defaults. Painting is checked by grabbing the window and comparing chosen pixels with expected
 * colours, allowing two steps per channel; picture loading is checked by writing small PNG files
 * below MProgramDir::path().
 */
#include "PixmapWithAlpha.h"
#include "ThemeConfig.h"
#include "ThemeRegistry.h"
#include "ThemedWidgetBase.h"
#include "WidgetTestSupport.h"

#include <QPainter>
#include <QSettings>
#include <QWidget>

namespace {

// A window of the kind the capturer builds: a widget carrying the themed base.
class FramedWindow : public QWidget, public ThemedWidgetBase
{
public:
    // The base is given the widget it themes. Its members are protected, so the accessors below
    // expose them to the tests.
    explicit FramedWindow(QWidget *parent = nullptr) : QWidget(parent), ThemedWidgetBase(this) {}

    // Sets the heights of the top band and the bottom grey band that paintFrame draws; a height of
    // 0 leaves that band out, as the frameSpots rows show.
    void setHeights(int top, int bottom)
    {
        topHeight = top;
        bottomHeight = bottom;
    }
    int aero() const { return aeroAlpha; }
    int widget() const { return widgetAlpha; }
    QColor colour() const { return backgroundColor; }
    QPixmap picture() const { return backgroundPixmap; }

protected:
    // All painting goes through paintFrame, so a grab shows only the frame the base draws.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintFrame(&painter);
    }
};

// Colours expected from paintFrame for the top band, the white body and the bottom grey band.
const QColor kBand(6, 140, 200);
const QColor kWhite(255, 255, 255);
const QColor kGrey(196, 196, 196);

// The outline is black at alpha 150 over what lies beneath it.
QColor outlineOver(const QColor &below)
{
    // Black at alpha 150 keeps 105/255 of each channel, so white becomes (105, 105, 105) and kGrey
    // becomes (81, 81, 81).
    const double keep = (255.0 - 150.0) / 255.0;
    return QColor(qRound(below.red() * keep), qRound(below.green() * keep), qRound(below.blue() * keep));
}

bool near(const QColor &a, const QColor &b)
{
    // Allows up to two steps per channel for rounding in the blend.
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

QString describe(const QColor &c)
{
    return QString("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QString writePicture(const QString &path, const QColor &colour)
{
    // Missing folders are created first so that save can write the file. The path is returned so
    // the call can be used inside an expression.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

}  // namespace

class TestThemedWidgetBase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void frameSpots_data();
    void frameSpots();
    void missingKeysTakeTheDefaults();
    void themeGroupIsOneWhateverItsSpelling();
    void pictureStoredRelativeToProgramFolder_data();
    void pictureStoredRelativeToProgramFolder();
    void applyThemeToAllReachesEveryWindow();
    void registryFollowsLifetime();
    void pixmapWithAlphaFadesOpaquePictures_data();
    void pixmapWithAlphaFadesOpaquePictures();
    void themeConfigPictures();
};

void TestThemedWidgetBase::init()
{
    WidgetTestSupport::resetSettings();
}

void TestThemedWidgetBase::frameSpots_data()
{
    // Bands of 40 and 20 pixels, then no bottom grey band, then neither band.
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::newRow("band and grey band") << 40 << 20;
    QTest::newRow("no grey band") << 40 << 0;
    QTest::newRow("no bands at all") << 0 << 0;
}

void TestThemedWidgetBase::frameSpots()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    FramedWindow window;
    window.resize(200, 120);
    window.setHeights(top, bottom);
    // grab renders the window without showing it, so the image holds exactly what paintFrame drew
    // at 200 by 120.
    const QImage image = window.grab().toImage();
    const int w = 200, h = 120;

    struct Spot { int x, y; QColor expected; const char *what; };
    QList<Spot> spots;
    // With top = 40, the band's centre is row 20, and the outline on row 0 blends kBand to about
    // (2, 58, 82).
    if (top > 0)
        spots << Spot{w / 2, top / 2, kBand, "blue band under the title bar"}
              << Spot{w / 2, 0, outlineOver(kBand), "outline along y = 0 over the band"}
              // The band's path is w - 1 wide: its last column shows the window's own background.
              << Spot{w - 1, top / 2, outlineOver(window.palette().color(QPalette::Window)),
                      "outline along x = w - 1 beside the band"};
    else
        spots << Spot{w / 2, 1, kWhite, "white right under the outline"}
              << Spot{w / 2, 0, outlineOver(kWhite), "outline along y = 0"};
    spots << Spot{w / 2, top + 1, kWhite, "white body below the band"}
          << Spot{0, top + 10, outlineOver(kWhite), "outline along x = 0"}
          << Spot{w - 1, top + 10, outlineOver(kWhite), "outline along x = w - 1"}
          << Spot{1, top + 10, kWhite, "body right inside the left outline"};
    // With bottom = 20, row 110 (h - bottom / 2) lies in the grey band, row 99 just above it is
    // body, and row 119 is the outline over grey.
    if (bottom > 0)
        spots << Spot{w / 2, h - bottom / 2, kGrey, "grey band"}
              << Spot{w / 2, h - bottom - 1, kWhite, "body just above the grey band"}
              << Spot{w / 2, h - 1, outlineOver(kGrey), "outline along y = h - 1 over the grey band"};
    else
        spots << Spot{w / 2, h - 2, kWhite, "no grey band"}
              << Spot{w / 2, h - 1, outlineOver(kWhite), "outline along y = h - 1"};

    // Each spot fails with a message naming the spot and both colours, so a failure shows which
    // part of the frame is off.
    for (const Spot &spot : spots) {
        const QColor actual = image.pixelColor(spot.x, spot.y);
        QVERIFY2(near(actual, spot.expected),
                 qPrintable(QString("%1 at (%2, %3): %4, expected %5")
                                .arg(spot.what).arg(spot.x).arg(spot.y)
                                .arg(describe(actual), describe(spot.expected))));
    }
}

// With no theme keys saved, the alphas default to 251 and 252, and the background colour (100,
// 178, 226) carries the aero alpha of 251.
void TestThemedWidgetBase::missingKeysTakeTheDefaults()
{
    FramedWindow window;
    QCOMPARE(window.aero(), 251);
    QCOMPARE(window.widget(), 252);
    QCOMPARE(window.colour(), QColor(100, 178, 226, 251));
    // The default picture path is absolute, built from the working folder, and
    // names no picture here.
    QVERIFY(window.picture().isNull());
}

// Options written under Theme, THEME and theme all reach the window. A widget transparency that is
// not a number reads as 0. The colour stored as the text #405060 is parsed once reloadTheme reads
// it again, and it carries the aero alpha, here 200.
void TestThemedWidgetBase::themeGroupIsOneWhateverItsSpelling()
{
    MOption::instance()->setOption(200, "AeroTransparent", "Theme");
    MOption::instance()->setOption(QColor(10, 20, 30), "WindowBGColor", "THEME");
    MOption::instance()->setOption("#405060", "WidgetTransparent", "theme");  // not a number
    FramedWindow window;
    QCOMPARE(window.aero(), 200);
    QCOMPARE(window.colour(), QColor(10, 20, 30, 200));
    QCOMPARE(window.widget(), 0);

    MOption::instance()->setOption("#405060", "WindowBGColor", "theme");
    window.reloadTheme();
    QCOMPARE(window.colour(), QColor(0x40, 0x50, 0x60, 200));
}

// The picture option may hold a path with the program folder removed or a full path inside that
// folder; both load the 8 by 6 file written here. A missing file or an empty value loads nothing.
// The file is written while the rows are built, before any row runs.
void TestThemedWidgetBase::pictureStoredRelativeToProgramFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("loads");
    const QString inside = writePicture(MProgramDir::path() + "/theme/saved/20240101120000.png", Qt::red);
    QTest::newRow("stored form with the folder removed") << "/theme/saved/20240101120000.png" << true;
    QTest::newRow("absolute path inside the program folder") << inside << true;
    // "/nowhere/..." names no file below the program folder nor at the root.
    QTest::newRow("stored form of a missing picture") << "/nowhere/ostro-missing.png" << false;
    QTest::newRow("empty value") << QString() << false;
}

void TestThemedWidgetBase::pictureStoredRelativeToProgramFolder()
{
    QFETCH(QString, stored);
    QFETCH(bool, loads);
    MOption::instance()->setOption(stored, "WindowBGPixmap", "theme");
    FramedWindow window;
    QCOMPARE(!window.picture().isNull(), loads);
    if (loads) {
        QCOMPARE(window.picture().size(), QSize(8, 6));
        // Faded by the aero alpha (251), not darkened.
        const QColor pixel = window.picture().toImage().pixelColor(0, 0);
        QCOMPARE(pixel.alpha(), 251);
        QVERIFY(pixel.red() >= 254);
    }
}

// The option changes after all three windows, one of them a child, are built, so they keep 251
// until applyThemeToAll reloads all three, the child included.
void TestThemedWidgetBase::applyThemeToAllReachesEveryWindow()
{
    FramedWindow first, second;
    QWidget parent;
    FramedWindow *child = new FramedWindow(&parent);
    MOption::instance()->setOption(90, "AeroTransparent", "theme");
    const QList<FramedWindow *> windows{&first, &second, child};
    for (const FramedWindow *w : windows)
        QCOMPARE(w->aero(), 251);
    applyThemeToAll();
    for (const FramedWindow *w : windows)
        QCOMPARE(w->aero(), 90);
}

// themedWidgets lists live themed windows in construction order: survivor, a and b follow whatever
// was there before, with a at before + 1. Leaving the block removes a and b, which leaves survivor
// last.
void TestThemedWidgetBase::registryFollowsLifetime()
{
    const int before = themedWidgets().size();
    FramedWindow survivor;
    {
        FramedWindow a;
        FramedWindow b;
        QCOMPARE(themedWidgets().size(), before + 3);
        QCOMPARE(themedWidgets().at(before + 1), static_cast<ThemedWidgetBase *>(&a));
    }
    QCOMPARE(themedWidgets().size(), before + 1);
    QCOMPARE(themedWidgets().last(), static_cast<ThemedWidgetBase *>(&survivor));
    // The destroyed windows left the registry: a theme change reaches the one that
    // is left (and touches no freed window, which the sanitizer builds would catch).
    MOption::instance()->setOption(77, "AeroTransparent", "theme");
    // Setting the option alone does not change a live window; applyThemeToAll must reach survivor
    // and leave the registry size unchanged.
    QCOMPARE(survivor.aero(), 251);
    applyThemeToAll();
    QCOMPARE(survivor.aero(), 77);
    QCOMPARE(themedWidgets().size(), before + 1);
}

// Alpha is clamped to the range 0 to 255, so 300 acts as 255; the alpha check allows one step of
// rounding.
void TestThemedWidgetBase::pixmapWithAlphaFadesOpaquePictures_data()
{
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("expectedAlpha");
    QTest::newRow("255 keeps the picture") << 255 << 255;
    QTest::newRow("0 makes it transparent") << 0 << 0;
    QTest::newRow("128 fades it") << 128 << 128;
    QTest::newRow("above 255 is clamped") << 300 << 255;
}

void TestThemedWidgetBase::pixmapWithAlphaFadesOpaquePictures()
{
    QFETCH(int, alpha);
    QFETCH(int, expectedAlpha);
    QImage opaque(4, 4, QImage::Format_RGB32);  // no alpha channel of its own
    opaque.fill(QColor(200, 100, 50));
    const QImage result = pixmapWithAlpha(QPixmap::fromImage(opaque), alpha).toImage();
    QCOMPARE(result.size(), opaque.size());
    const QColor pixel = result.pixelColor(2, 2);
    QVERIFY2(qAbs(pixel.alpha() - expectedAlpha) <= 1, qPrintable(QString::number(pixel.alpha())));
    if (expectedAlpha > 0) {
        // Colours unchanged: a fade, not a darkening.
        QVERIFY2(qAbs(pixel.red() - 200) <= 2 && qAbs(pixel.green() - 100) <= 2 && qAbs(pixel.blue() - 50) <= 2,
                 qPrintable(describe(pixel)));
    }
    // A null pixmap gives a null result whatever the alpha.
    QVERIFY(pixmapWithAlpha(QPixmap(), 100).isNull());
}

// ThemeConfig reads default.ini from theme/default below the program folder and resolves each
// value as a file name inside that folder. The block ends the QSettings object so its writes reach
// the file before ThemeConfig reads it.
void TestThemedWidgetBase::themeConfigPictures()
{
    const QString folder = MProgramDir::path() + "/theme/default";
    QDir().mkpath(folder);
    writePicture(folder + "/known.png", Qt::blue);
    {
        QSettings ini(folder + "/default.ini", QSettings::IniFormat);
        ini.clear();
        ini.setValue("Known", "known.png");
        ini.setValue("Broken", "not-there.png");
    }
    ThemeConfig *config = ThemeConfig::instance();
    QCOMPARE(config->filePath(), folder + "/default.ini");
    QCOMPARE(config->getPixmap("Known").size(), QSize(8, 6));
    // A value naming a file that does not exist gives a null pixmap.
    QVERIFY(config->getPixmap("Broken").isNull());
    QVERIFY(config->getPixmap("Absent").isNull());  // the folder alone is no picture
}

OSTRO_WIDGET_TEST_MAIN(TestThemedWidgetBase)
#include "tst_ThemedWidgetBase.moc"
