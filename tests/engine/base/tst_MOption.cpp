/*
 * Tests a per-process settings store and the MProgramDir path helpers. The store keeps values in
 * setting.ini beside the test program, falls back to a built-in default table when the file lacks
 * a key, and writes each change to the file at once. Every test makes its own starting state:
 * init() removes the file and reloads, and useFile() writes exact text and reloads, so later reads
 * come from that text and not from memory. Keys and groups can be reached by name or by index
 * pairs into the default table. Group names match in any case, but a default needs the key spelt
 * exactly as in the table.
 */
#include "MOption.h"
#include "MProgramDir.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// The program folder as seen during static initialisation, before the application
// object exists (when the store's default table is built).
static const QString g_folderBeforeApplication = MProgramDir::path();

// The store is one per process over setting.ini next to this test program, so
// every test starts from a file it writes (or removes) itself and rereads it.
class TestMOption : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void fileLiesNextToProgram();
    void defaultsWithoutFile_data();
    void defaultsWithoutFile();
    void indexAccess_data();
    void indexAccess();
    void outOfRangeIndexWritesNothing_data();
    void outOfRangeIndexWritesNothing();
    void writeReachesFileAtOnce();
    void themeSpellingsShareOneGroup();
    void storedSpellingIsReused();
    void twoSpellingsInFileBecomeOne();
    void lowerCaseKeyFindsStoredValueNotDefault();
    void corruptFile_data();
    void corruptFile();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void handWrittenUtf8IsRead();
    void colourAndListRoundTrip();
    void programFolderIsKnownBeforeApplication();
    void storedPaths_data();
    void storedPaths();
    void existingAbsolutePathOutsideFolderIsKept();

private:
    QString filePath() const;
    QByteArray fileText() const;
    void useFile(const QByteArray &text);  // writes the file and rereads it
    void useNoFile();
};

QString TestMOption::filePath() const
{
    // Built from the application folder without asking the store, so fileLiesNextToProgram can
    // compare the store's own path against it.
    return QCoreApplication::applicationDirPath() + "/setting.ini";
}

QByteArray TestMOption::fileText() const
{
    QFile file(filePath());
    // A missing file reads as empty text, so tests can compare bytes without checking first that
    // the file exists.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void TestMOption::useFile(const QByteArray &text)
{
    QFile file(filePath());
    // Truncate drops the text left by an earlier test. A failed QVERIFY here returns from useFile
    // before reload(); the failure is recorded, but the calling test keeps running.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    // The file was written behind the store's back, so the store must reread it before the test
    // reads any value.
    MOption::instance()->reload();
}

void TestMOption::useNoFile()
{
    // QFile::remove returns false when there is no file; the result is ignored.
    QFile::remove(filePath());
    MOption::instance()->reload();
}

void TestMOption::initTestCase()
{
    // Before the first instance(): the store must find no file from an earlier run.
    QFile::remove(filePath());
    QVERIFY(!QFile::exists(filePath()));
    // This first call creates the store, so the first look for the file happens only now, after
    // the removal above.
    QVERIFY(MOption::instance() != nullptr);
}

void TestMOption::init()
{
    // Each test starts with no file, so every read falls back to the default table until the test
    // writes something.
    useNoFile();
}

void TestMOption::cleanupTestCase()
{
    // Leaves no setting.ini beside the program after the run.
    QFile::remove(filePath());
}

void TestMOption::fileLiesNextToProgram()
{
    // The store reports the same path the helpers use, so useFile and fileText act on the file the
    // store reads.
    QCOMPARE(MOption::instance()->filePath(), filePath());
    QCOMPARE(MOption::instance(), MOption::instance());
}

void TestMOption::defaultsWithoutFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QVariant>("expected");
    // The rows cover int, colour, string, list and picture-path defaults. A key with no default
    // gives an invalid QVariant.
    QTest::newRow("int default") << "MINTOTRAY" << "Main" << QVariant(0);
    QTest::newRow("colour default") << "AverageColor" << "Theme" << QVariant(QColor(100, 178, 226, 255));
    // The group is given in lower case here, and the Theme default is still found.
    QTest::newRow("window colour") << "WindowBGColor" << "theme" << QVariant(QColor(100, 178, 226, 255));
    // encoder/bitrate has no entry in the default table, so the result is invalid.
    QTest::newRow("engine key has none") << "bitrate" << "encoder" << QVariant();
    // AeroTransparent belongs to Theme, yet asking under Main still returns 251, because the
    // default is found in any group.
    QTest::newRow("default found in any group") << "AeroTransparent" << "Main" << QVariant(251);
    QTest::newRow("string default") << "WindowBGPixmapType" << "Theme" << QVariant(QString("bitmap"));
    // A key with a blank in its name still has a default: an empty list.
    QTest::newRow("blank in key") << "last login" << "Main" << QVariant(QStringList());
    QTest::newRow("list default") << "Recommand" << "Theme"
                                  << QVariant(QStringList{"theme/saved/recommand/bg1.png", "theme/saved/recommand/bg2.png",
                                                          "theme/saved/recommand/bg3.png", "theme/saved/recommand/bg4.png"});
    // The picture default is formed from the current folder when the table is built.
    QTest::newRow("picture default") << "WindowBGPixmap" << "Theme"
                                     << QVariant(QDir::currentPath() + "/theme/saved/recommand/bg2.png");
    // Key case matters for defaults: the lower-case spelling has none.
    QTest::newRow("default needs the exact key") << "aerotransparent" << "Theme" << QVariant();
    // Only the table's own spelling, RemeberPasswd, has a default; RememberPasswd gets none.
    QTest::newRow("misspelling kept") << "RememberPasswd" << "Main" << QVariant();
    QTest::newRow("as spelt") << "RemeberPasswd" << "Main" << QVariant(0);
}

void TestMOption::defaultsWithoutFile()
{
    QFETCH(QString, key);
    QFETCH(QString, group);
    QFETCH(QVariant, expected);
    const QVariant value = MOption::instance()->getOption(key, group);
    QCOMPARE(value.isValid(), expected.isValid());
    QCOMPARE(value, expected);
    QVERIFY(!QFile::exists(filePath()));  // reading never writes defaults
}

void TestMOption::indexAccess_data()
{
    // Each row pairs a key index and a group index with the names they reach. Group 0 is Main,
    // group 1 is Theme, and key indexes run from 0 to 17.
    QTest::addColumn<int>("keyIndex");
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("group");
    QTest::newRow("average colour") << 14 << 1 << "AverageColor" << "Theme";
    QTest::newRow("recommended pictures") << 4 << 1 << "Recommand" << "Theme";
    QTest::newRow("picture") << 0 << 1 << "WindowBGPixmap" << "Theme";
    QTest::newRow("transparency") << 2 << 1 << "AeroTransparent" << "Theme";
    QTest::newRow("picture type") << 5 << 1 << "WindowBGPixmapType" << "Theme";
    QTest::newRow("tray") << 10 << 0 << "MINTOTRAY" << "Main";
    QTest::newRow("last row") << 17 << 0 << "Refresh_TIME" << "Main";
}

void TestMOption::indexAccess()
{
    QFETCH(int, keyIndex);
    QFETCH(int, groupIndex);
    QFETCH(QString, key);
    QFETCH(QString, group);
    MOption *store = MOption::instance();
    // Every listed slot has a default, so the value read by index is valid and equals the one read
    // by name.
    QVERIFY(store->getOption(keyIndex, groupIndex).isValid());
    QCOMPARE(store->getOption(keyIndex, groupIndex), store->getOption(key, group));

    // A write by index lands under the same key and group as the names, so it reads back by name.
    store->setOption(QVariant(QString("by index")), keyIndex, groupIndex);
    QCOMPARE(store->getOption(key, group).toString(), QString("by index"));
}

void TestMOption::outOfRangeIndexWritesNothing_data()
{
    QTest::addColumn<int>("keyIndex");
    QTest::addColumn<int>("groupIndex");
    // Key 18 is one past the last row, 17, and group 2 is one past Theme. Negative and very large
    // indexes must be refused the same way.
    QTest::newRow("key past the table") << 18 << 1;
    QTest::newRow("negative key") << -1 << 0;
    QTest::newRow("group past the table") << 2 << 2;
    QTest::newRow("negative group") << 2 << -1;
    QTest::newRow("far away") << 1000000 << 1000000;
}

void TestMOption::outOfRangeIndexWritesNothing()
{
    QFETCH(int, keyIndex);
    QFETCH(int, groupIndex);
    // A known file lets the test show that the refused write changed none of its bytes.
    const QByteArray before = "[Theme]\nAeroTransparent=7\n";
    useFile(before);
    MOption *store = MOption::instance();
    // Reading an out-of-range slot yields an invalid QVariant rather than the value of some other
    // row.
    QVERIFY(!store->getOption(keyIndex, groupIndex).isValid());
    store->setOption(QVariant(99), keyIndex, groupIndex);
    QCOMPARE(fileText(), before);
    QCOMPARE(store->getOption("AeroTransparent", "Theme").toInt(), 7);
}

void TestMOption::writeReachesFileAtOnce()
{
    MOption *store = MOption::instance();
    // The group is given as "theme" while the default lives under Theme. The write still reaches
    // the file at once, with no separate save call.
    store->setOption(QVariant(200), "AeroTransparent", "theme");
    QVERIFY(fileText().contains("AeroTransparent=200"));
    QCOMPARE(store->getOption("AeroTransparent", "Theme").toInt(), 200);

    store->reload();  // from the file, not from memory
    QCOMPARE(store->getOption("AeroTransparent", "Theme").toInt(), 200);
    QCOMPARE(store->getOption("MINTOTRAY", "Main").toInt(), 0);  // unwritten keys keep falling back
}

// Counts [group] header lines in any case, so "[theme]", "[Theme]" and "[THEME]" all count.
// MultilineOption lets ^ and $ match at every line.
static int countGroupHeaders(const QByteArray &text, const QString &group)
{
    const QRegularExpression header("^\\[" + group + "\\]$",
                                    QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    int count = 0;
    auto it = header.globalMatch(QString::fromUtf8(text));
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

void TestMOption::themeSpellingsShareOneGroup()
{
    MOption *store = MOption::instance();
    store->setOption(QVariant(200), "AeroTransparent", "theme");
    store->setOption(QVariant(210), "WidgetTransparent", "Theme");
    store->setOption(QVariant(220), "AeroTransparent", "Theme");  // replaces the first write

    const QByteArray text = fileText();
    // Writes under "theme" and "Theme" must share a single section, with one AeroTransparent line
    // holding the latest value, 220.
    QCOMPARE(countGroupHeaders(text, "theme"), 1);
    QCOMPARE(text.count("AeroTransparent="), 1);
    QVERIFY(text.contains("AeroTransparent=220"));
    QVERIFY(text.contains("WidgetTransparent=210"));
    QCOMPARE(store->getOption("AeroTransparent", "theme").toInt(), 220);
    // Reads under any case of the group name find the stored values.
    QCOMPARE(store->getOption("WidgetTransparent", "THEME").toInt(), 210);
}

void TestMOption::storedSpellingIsReused()
{
    // The file spells both the group and the key in its own case. Writes must reuse that spelling
    // rather than add a second entry.
    useFile("[THEME]\naerotransparent=7\n");
    MOption *store = MOption::instance();
    // A key that differs only in case from the stored one still finds the stored value 7.
    QCOMPARE(store->getOption("AeroTransparent", "Theme").toInt(), 7);
    store->setOption(QVariant(8), "AeroTransparent", "theme");
    store->setOption(QVariant(9), "WidgetTransparent", "Theme");

    const QByteArray text = fileText();
    QVERIFY(text.contains("[THEME]"));
    QCOMPARE(countGroupHeaders(text, "theme"), 1);
    QVERIFY(text.contains("aerotransparent=8"));
    // The caller's spelling AeroTransparent never appears, because the stored line was updated in
    // place. The new key WidgetTransparent is added under the existing [THEME] header.
    QVERIFY(!text.contains("AeroTransparent"));
    QVERIFY(text.contains("WidgetTransparent=9"));
}

void TestMOption::twoSpellingsInFileBecomeOne()
{
    // A file edited by hand may hold both spellings; the value is found in either
    // and a write leaves one.
    useFile("[theme]\nWidgetTransparent=1\n\n[Theme]\nAeroTransparent=5\n");
    MOption *store = MOption::instance();
    QCOMPARE(store->getOption("AeroTransparent", "theme").toInt(), 5);
    QCOMPARE(store->getOption("WidgetTransparent", "Theme").toInt(), 1);
    // Whichever section held AeroTransparent, only one line for it remains after the write.
    store->setOption(QVariant(6), "AeroTransparent", "theme");
    const QByteArray text = fileText();
    QCOMPARE(text.count("AeroTransparent="), 1);
    QVERIFY(text.contains("AeroTransparent=6"));
    QCOMPARE(store->getOption("AeroTransparent", "Theme").toInt(), 6);
}

void TestMOption::lowerCaseKeyFindsStoredValueNotDefault()
{
    MOption *store = MOption::instance();
    // The default table has no lower-case aerotransparent, so the read is invalid before any
    // write. Once AeroTransparent is stored, the lower-case key finds it in the file.
    QVERIFY(!store->getOption("aerotransparent", "Theme").isValid());
    store->setOption(QVariant(200), "AeroTransparent", "Theme");
    QCOMPARE(store->getOption("aerotransparent", "theme").toInt(), 200);
}

void TestMOption::corruptFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QByteArray binary;
    // Because 97 is odd, (i * 97 + 13) & 0xFF takes every byte value once per run of 256. The 512
    // bytes therefore hold each value twice, zero and line breaks included.
    for (int i = 0; i < 512; ++i)
        binary.append(char((i * 97 + 13) & 0xFF));
    QTest::newRow("binary") << binary;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("unclosed group") << QByteArray("[Theme\nAeroTransparent=5\n");
    QTest::newRow("no names") << QByteArray("===\n[]\n;;;\n[[[\n=x\n");
    QTest::newRow("bad escapes") << QByteArray("[Main]\nMINTOTRAY=\"unterminated\\x\n%zz=1\n");
}

void TestMOption::corruptFile()
{
    QFETCH(QByteArray, text);
    useFile(text);
    MOption *store = MOption::instance();
    // Whatever the file holds, defaults still come through.
    QCOMPARE(store->getOption("AverageColor", "Theme"), QVariant(QColor(100, 178, 226, 255)));
    QVERIFY(!store->getOption("bitrate", "encoder").isValid());

    // A write into a corrupt file must be readable both from memory and, after reload(), from the
    // rewritten file.
    store->setOption(QVariant(QString("900")), "bitrate", "encoder");
    QCOMPARE(store->getOption("bitrate", "encoder").toInt(), 900);
    store->reload();
    QCOMPARE(store->getOption("bitrate", "encoder").toInt(), 900);
}

void TestMOption::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    // The values hold separators, comment marks, quotes and backslashes, brackets, edge blanks,
    // non-ASCII text and an empty string, all of which have a meaning or a risk in an ini line.
    QTest::newRow("equals") << "a=b=c";
    QTest::newRow("hash") << "#not a comment";
    QTest::newRow("semicolon") << "x;y ; z";
    QTest::newRow("comma") << "a,b";
    QTest::newRow("quotes and backslash") << "say \"hi\" C:\\dir\\";
    QTest::newRow("brackets") << "[Theme]";
    QTest::newRow("blanks at the ends") << "  padded  ";
    QTest::newRow("Chinese") << QString::fromUtf8("D:/录像/第一课");
    QTest::newRow("empty") << "";
}

void TestMOption::valuesRoundTrip()
{
    QFETCH(QString, value);
    MOption *store = MOption::instance();
    store->setOption(QVariant(value), "save_path", "Video_Save");
    // reload() makes the value come back from the file text, which shows it was written in a form
    // that reads back unchanged.
    store->reload();
    QCOMPARE(store->getOption("save_path", "Video_Save").toString(), value);
    // Other keys of the file are not disturbed by what the value holds.
    store->setOption(QVariant(QString("after")), "save_enabled", "Video_Save");
    store->reload();
    QCOMPARE(store->getOption("save_path", "Video_Save").toString(), value);
    QCOMPARE(store->getOption("save_enabled", "Video_Save").toString(), QString("after"));
}

void TestMOption::handWrittenUtf8IsRead()
{
    // The file is written directly as UTF-8 bytes, not through the store, so the read checks how
    // the store decodes such text.
    useFile(QString::fromUtf8("[Video_Save]\nsave_path=/home/老师/录像\n").toUtf8());
    MOption *store = MOption::instance();
    QCOMPARE(store->getOption("save_path", "Video_Save").toString(), QString::fromUtf8("/home/老师/录像"));
    store->setOption(QVariant(QString::fromUtf8("/home/老师/新")), "save_path", "Video_Save");
    // A write stores the text as plain UTF-8 bytes, so the same line appears in the raw file.
    QVERIFY(fileText().contains(QString::fromUtf8("save_path=/home/老师/新").toUtf8()));
}

void TestMOption::colourAndListRoundTrip()
{
    MOption *store = MOption::instance();
    const QColor colour(1, 2, 3, 4);
    const QStringList list{"/theme/saved/a.png", QString::fromUtf8("中文.png"), "with,comma"};
    // Index 14 in group 1 is AverageColor under Theme, so the colour is read back by name below.
    store->setOption(QVariant(colour), 14, 1);
    store->setOption(QVariant(list), "last login", "Main");
    store->reload();
    const QVariant readColour = store->getOption("AverageColor", "Theme");
    // After the reload the value must come back typed as QColor, not as some text form.
    QCOMPARE(readColour.userType(), int(QMetaType::QColor));
    QCOMPARE(readColour.value<QColor>(), colour);
    // The list has a comma inside one item and non-ASCII text in another, and must come back as
    // the same three items.
    QCOMPARE(store->getOption("last login", "Main").toStringList(), list);
}

void TestMOption::programFolderIsKnownBeforeApplication()
{
    // The path captured during static initialisation already equals the application folder.
    QCOMPARE(g_folderBeforeApplication, QCoreApplication::applicationDirPath());
    QCOMPARE(MProgramDir::path(), QCoreApplication::applicationDirPath());
    QVERIFY(MProgramDir::path() != "/");
    // Paths outside the folder are stored as they are, even a sibling sharing its prefix.
    const QString sibling = MProgramDir::path() + "-old/theme/a.png";
    // The sibling's path starts with the same text as the program folder, so a plain text-prefix
    // test would shorten it. It must stay whole.
    QCOMPARE(MProgramDir::toStored(sibling), sibling);
    QCOMPARE(MProgramDir::toStored("/usr/share/a.png"), QString("/usr/share/a.png"));
}

void TestMOption::storedPaths_data()
{
    // Each row holds a stored text, the path resolve() makes of it, and what toStored() turns that
    // path back into. With or without a leading slash, the text resolves below the folder, and in
    // these rows toStored gives the form with a leading slash.
    const QString folder = QCoreApplication::applicationDirPath();
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("resolved");
    QTest::addColumn<QString>("storedAgain");
    QTest::newRow("saved picture") << "/theme/saved/20240314092653.png" << folder + "/theme/saved/20240314092653.png"
                                   << "/theme/saved/20240314092653.png";
    QTest::newRow("recommended, relative") << "theme/saved/recommand/bg1.png" << folder + "/theme/saved/recommand/bg1.png"
                                           << "/theme/saved/recommand/bg1.png";
    QTest::newRow("already inside the folder") << folder + "/theme/a.png" << folder + "/theme/a.png" << "/theme/a.png";
    // Empty stays empty in both directions.
    QTest::newRow("empty") << "" << "" << "";
}

void TestMOption::existingAbsolutePathOutsideFolderIsKept()
{
    // The default background picture is an absolute path built from the working
    // folder; a picture that really exists there must be found, not moved below
    // the program folder.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString picture = elsewhere.path() + "/theme/saved/recommand/bg2.png";
    QVERIFY(QDir().mkpath(QFileInfo(picture).absolutePath()));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The picture exists at its absolute path, so resolve() keeps that path and toStored() leaves
    // it whole.
    QCOMPARE(MProgramDir::resolve(picture), picture);
    QCOMPARE(MProgramDir::toStored(picture), picture);
    // The same text missing on disk stays below the program folder.
    QCOMPARE(MProgramDir::resolve("/no-such-folder/x.png"), MProgramDir::path() + "/no-such-folder/x.png");
}

void TestMOption::storedPaths()
{
    QFETCH(QString, stored);
    QFETCH(QString, resolved);
    QFETCH(QString, storedAgain);
    // A round trip: stored text to full path, then back to the stored form.
    QCOMPARE(MProgramDir::resolve(stored), resolved);
    QCOMPARE(MProgramDir::toStored(resolved), storedAgain);
    // Never a path at the filesystem root: "/theme/..." stays below the program folder.
    QVERIFY(resolved.isEmpty() || resolved.startsWith(QCoreApplication::applicationDirPath() + "/"));
}

QTEST_GUILESS_MAIN(TestMOption)
#include "tst_MOption.moc"
