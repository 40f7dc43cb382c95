/*
 * Tests rebuildStyleSheet. From the checks here, it reads up to six sheet files from the
 * stylesheet folder below the program folder in a fixed order and joins them. It then replaces
 * placeholder words with the theme colour and aero transparency taken from MOption, installs the
 * result as the application stylesheet, and then calls updateColor on the colour adapters. Every
 * test starts from an empty setting.ini and no sheet folder (init), writes only the sheets it
 * needs, rebuilds, and compares qApp->styleSheet() as a whole string.
 */
#include "AppStyleSheet.h"
#include "WidgetColorAdapter.h"
#include "WidgetTestSupport.h"

namespace {

// The order rebuildStyleSheet joins the files in, as filesJoinedInOrder checks; the delivered-file
// test also reads them in this order.
const char *const kFiles[] = {"default.qss", "hbar.qss", "menu.qss", "tabview.qss", "vbar.qss", "checkbox.qss"};

// Every placeholder the builder fills, with what it becomes for the colour
// (100, 178, 226) and the aero transparency 251 (the defaults).
struct Expected { const char *placeholder; const char *value; };
// The "_4" scroll bar entries take fixed 60, 100 or 140 with these defaults, while only the menu
// and table alpha entries carry the transparency 251.
const Expected kDefaults[] = {
    {"menu_background-color_red", "100"}, {"menu_background-color_green", "178"},
    {"menu_background-color_blue", "226"}, {"menu_background-color_alpha", "251"},
    {"horizontal_handle_1", "100"}, {"horizontal_handle_2", "178"}, {"horizontal_handle_3", "226"},
    {"horizontal_handle_4", "60"}, {"horizontal_handle_hover_1", "100"}, {"horizontal_handle_hover_2", "178"},
    {"horizontal_handle_hover_3", "226"}, {"horizontal_handle_hover_4", "100"},
    {"horizontal_sub-line_1", "100"}, {"horizontal_sub-line_2", "178"}, {"horizontal_sub-line_3", "226"},
    {"horizontal_sub-line_4", "140"}, {"horizontal_add-line_1", "100"}, {"horizontal_add-line_2", "178"},
    {"horizontal_add-line_3", "226"}, {"horizontal_add-line_4", "140"},
    {"vertical_handle_1", "100"}, {"vertical_handle_2", "178"}, {"vertical_handle_3", "226"},
    {"vertical_handle_4", "60"}, {"vertical_handle_hover_1", "100"}, {"vertical_handle_hover_2", "178"},
    {"vertical_handle_hover_3", "226"}, {"vertical_handle_hover_4", "100"},
    {"vertical_sub-line_1", "100"}, {"vertical_sub-line_2", "178"}, {"vertical_sub-line_3", "226"},
    {"vertical_sub-line_4", "140"}, {"vertical_add-line_1", "100"}, {"vertical_add-line_2", "178"},
    {"vertical_add-line_3", "226"}, {"vertical_add-line_4", "140"},
    {"QTableView_background_color_red", "100"}, {"QTableView_background_color_green", "178"},
    {"QTableView_background_color_blue", "226"}, {"QTableView_background_color_alpha", "251"},
};

QString folder()
{
    return MProgramDir::path() + "/stylesheet";
}

// Truncate makes a second write within one test replace the file's content instead of adding to
// it.
void writeSheet(const char *name, const QByteArray &bytes)
{
    QDir().mkpath(folder());
    QFile file(folder() + "/" + name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void removeSheets()
{
    // Removes the whole folder, so noFilesRemovesTheStyleSheet really finds no file at all.
    QDir(folder()).removeRecursively();
}

// Records qApp->styleSheet() at the moment updateColor runs; an adapter called before installation
// would record the old sheet.
class CountingAdapter : public WidgetColorAdapter
{
public:
    void updateColor() override { seenSheets << qApp->styleSheet(); }
    QStringList seenSheets;
};

}  // namespace

class TestAppStyleSheet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void everyPlaceholderFilled();
    void filesJoinedInOrder();
    void placeholderReplacedEverywhereAndCaseSensitive();
    void textStopsAtNul();
    void noFilesRemovesTheStyleSheet();
    void themeColourWrittenUnderEitherSpelling();
    void transparencyClampedInTheStyleSheet_data();
    void transparencyClampedInTheStyleSheet();
    void adaptersRunAfterInstall();
    void deliveredFilesCarryEveryPlaceholder();
};

void TestAppStyleSheet::init()
{
    // Runs before each test function: defaults apply because setting.ini is empty, and no sheet is
    // left over from an earlier test.
    WidgetTestSupport::resetSettings();
    removeSheets();
}

void TestAppStyleSheet::cleanupTestCase()
{
    removeSheets();
    // Clears the installed sheet so it does not carry over into anything that runs later in this
    // process.
    qApp->setStyleSheet(QString());
}

void TestAppStyleSheet::everyPlaceholderFilled()
{
    // Brackets around each placeholder show its exact boundaries, so a missed or partly replaced
    // name would remain visible between them.
    QByteArray text;
    for (const Expected &e : kDefaults)
        text += QByteArray("[") + e.placeholder + "]";
    writeSheet("menu.qss", text);
    rebuildStyleSheet();
    QString expected;
    for (const Expected &e : kDefaults)
        expected += QString("[%1]").arg(e.value);
    QCOMPARE(qApp->styleSheet(), expected);
}

void TestAppStyleSheet::filesJoinedInOrder()
{
    // Written in another order than they are read.
    for (int i = 5; i >= 0; --i)
        writeSheet(kFiles[i], QByteArray("/*") + kFiles[i] + "*/");
    rebuildStyleSheet();
    QCOMPARE(qApp->styleSheet(), QString("/*default.qss*//*hbar.qss*//*menu.qss*//*tabview.qss*/"
                                         "/*vbar.qss*//*checkbox.qss*/"));
    // A missing file is skipped.
    QFile::remove(folder() + "/menu.qss");
    // Rebuilding after the removal shows the missing file is skipped while the files after it are
    // still read.
    rebuildStyleSheet();
    QVERIFY(!qApp->styleSheet().contains("menu.qss"));
    QVERIFY(qApp->styleSheet().contains("tabview.qss"));
}

void TestAppStyleSheet::placeholderReplacedEverywhereAndCaseSensitive()
{
    // The third word differs only in its first letter's case, so it must stay as written.
    writeSheet("hbar.qss", "a vertical_handle_hover_2 b vertical_handle_hover_2 c Vertical_handle_hover_2");
    rebuildStyleSheet();
    QCOMPARE(qApp->styleSheet(), QString("a 178 b 178 c Vertical_handle_hover_2"));
}

void TestAppStyleSheet::textStopsAtNul()
{
    // Length 30 covers the 22 characters, the NUL and the 7 bytes after it; the builder must keep
    // only the part before the NUL.
    writeSheet("default.qss", QByteArray("QLabel { color: red; }\0garbage", 30));
    writeSheet("vbar.qss", "/*\xe4\xb8\xad*/");  // UTF-8 text survives
    rebuildStyleSheet();
    QCOMPARE(qApp->styleSheet(), QString::fromUtf8("QLabel { color: red; }/*\xe4\xb8\xad*/"));
}

void TestAppStyleSheet::noFilesRemovesTheStyleSheet()
{
    // A sheet already installed shows that a rebuild with no files clears it instead of keeping
    // the old one.
    qApp->setStyleSheet("QLabel { color: red; }");
    rebuildStyleSheet();
    QCOMPARE(qApp->styleSheet(), QString());
}

void TestAppStyleSheet::themeColourWrittenUnderEitherSpelling()
{
    writeSheet("menu.qss", "rgba(menu_background-color_red, menu_background-color_green, "
                           "menu_background-color_blue, menu_background-color_alpha)");
    // The skin changer writes under "theme"; the builder reads under "Theme".
    MOption::instance()->setOption(QColor(12, 34, 56), "AverageColor", "theme");
    MOption::instance()->setOption(120, "AeroTransparent", "theme");
    rebuildStyleSheet();
    QCOMPARE(qApp->styleSheet(), QString("rgba(12, 34, 56, 120)"));

    // A value that is no colour gives black.
    MOption::instance()->setOption("not a colour", "AverageColor", "Theme");
    rebuildStyleSheet();
    QCOMPARE(qApp->styleSheet(), QString("rgba(0, 0, 0, 120)"));
}

void TestAppStyleSheet::transparencyClampedInTheStyleSheet_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("alpha");
    // Stored values are clamped to 0 to 255, and a value that is not a number reads as 0.
    QTest::newRow("in range") << QVariant(200) << "200";
    QTest::newRow("above 255") << QVariant(300) << "255";
    QTest::newRow("below 0") << QVariant(-5) << "0";
    QTest::newRow("not a number") << QVariant("abc") << "0";
}

void TestAppStyleSheet::transparencyClampedInTheStyleSheet()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, alpha);
    // The sheet is only the alpha placeholder, so the installed sheet equals the clamped number as
    // text.
    writeSheet("tabview.qss", "QTableView_background_color_alpha");
    MOption::instance()->setOption(stored, "AeroTransparent", "Theme");
    rebuildStyleSheet();
    QCOMPARE(qApp->styleSheet(), alpha);
}

void TestAppStyleSheet::adaptersRunAfterInstall()
{
    writeSheet("default.qss", "QLabel { color: red; }");
    // Both adapters stay alive through both rebuilds, so each one should be called once per
    // rebuild.
    CountingAdapter first, second;
    rebuildStyleSheet();
    rebuildStyleSheet();
    // Each adapter saw the new stylesheet already installed, at every rebuild.
    QCOMPARE(first.seenSheets, QStringList({"QLabel { color: red; }", "QLabel { color: red; }"}));
    QCOMPARE(second.seenSheets, first.seenSheets);
}

void TestAppStyleSheet::deliveredFilesCarryEveryPlaceholder()
{
    // Copies the shipped sheet files into the stylesheet folder, so this test checks the real
    // files instead of written ones.
    QVERIFY(TestEnvironment::copyDelivered("stylesheet"));
    QString raw;
    for (const char *name : kFiles) {
        QFile file(folder() + "/" + name);
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        raw += QString::fromUtf8(file.readAll());
    }
    // Each placeholder must appear somewhere in the joined text of the shipped files, not
    // necessarily in every file.
    for (const Expected &e : kDefaults)
        QVERIFY2(raw.contains(e.placeholder), e.placeholder);

    rebuildStyleSheet();
    const QString sheet = qApp->styleSheet();
    // After the rebuild no placeholder may be left in the installed sheet.
    for (const Expected &e : kDefaults)
        QVERIFY2(!sheet.contains(e.placeholder), e.placeholder);
    QVERIFY(sheet.contains("rgba(100, 178, 226, 251)"));  // the menu in the theme colour
    QVERIFY(sheet.contains("rgba(100, 178, 226, 60)"));   // the scroll bar handles
}

// Runs the tests on the offscreen platform.
OSTRO_WIDGET_TEST_MAIN(TestAppStyleSheet)
#include "tst_AppStyleSheet.moc"
