// The default recording folder: the largest fixed drive rule over a list of
// drives, the Linux candidate (the home folder), and the check that tells the
// user a folder cannot take recordings.

#include "LargestFixedDrive.h"
#include "LinuxRecordFolder.h"
#include "RecordFolderCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Needed so a QList<DriveCandidate> can be a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(QList<DriveCandidate>)

namespace {

// Decimal gigabytes; being unsigned long long, products such as 1000 * kGigabyte stay in 64 bits.
const quint64 kGigabyte = 1000ull * 1000 * 1000;

DriveCandidate fixedDrive(const char *root, quint64 bytes)
{
    DriveCandidate drive;
    drive.root = QString::fromLatin1(root);
    drive.fixed = true;
    drive.sizeKnown = true;
    drive.totalBytes = bytes;
    return drive;
}

DriveCandidate removableDrive(const char *root, quint64 bytes)
{
    DriveCandidate drive = fixedDrive(root, bytes);
    drive.fixed = false;
    return drive;
}

// Size 0 but marked unknown, unlike the "fixed drive of 0 bytes" row: a known 0 counts, while an
// unknown size is skipped.
DriveCandidate unknownSize(const char *root)
{
    DriveCandidate drive = fixedDrive(root, 0);
    drive.sizeKnown = false;
    return drive;
}

}  // namespace

class TestRecordFolderDefault : public QObject
{
    Q_OBJECT

private slots:
    void largestFixedDriveWins_data();
    void largestFixedDriveWins();
    void linuxOffersTheHomeFolder();
    void linuxWithoutHomeOffersNothing();
    void folderCheck_data();
    void folderCheck();
    void folderWithoutWritePermission();
    void foldersThatTakeNoFile_data();
    void foldersThatTakeNoFile();
};

void TestRecordFolderDefault::largestFixedDriveWins_data()
{
    QTest::addColumn<QList<DriveCandidate>>("drives");
    QTest::addColumn<QString>("root");

    // The removable drive loses even though it is the largest; only fixed drives compete.
    QTest::newRow("D 100 GB, E 500 GB, removable F 1 TB")
        << QList<DriveCandidate>{fixedDrive("D:", 100 * kGigabyte), fixedDrive("E:", 500 * kGigabyte),
                                 removableDrive("F:", 1000 * kGigabyte)}
        << "E:";
    // On a tie, the drive later in the list wins.
    QTest::newRow("equal sizes: the later letter")
        << QList<DriveCandidate>{fixedDrive("D:", 250 * kGigabyte), fixedDrive("E:", 250 * kGigabyte)} << "E:";
    QTest::newRow("larger first")
        << QList<DriveCandidate>{fixedDrive("C:", 900 * kGigabyte), fixedDrive("D:", 100 * kGigabyte)} << "C:";
    QTest::newRow("unknown size is skipped")
        << QList<DriveCandidate>{fixedDrive("D:", 100 * kGigabyte), unknownSize("E:")} << "D:";
    QTest::newRow("only unknown sizes") << QList<DriveCandidate>{unknownSize("C:"), unknownSize("D:")} << "";
    QTest::newRow("a fixed drive of 0 bytes counts") << QList<DriveCandidate>{fixedDrive("G:", 0)} << "G:";
    // Truncated to 32 bits, these sizes become 0 and 1, so E would win; D wins only if all 64 bits
    // are compared.
    QTest::newRow("above 4 GiB compares in 64 bits")
        << QList<DriveCandidate>{fixedDrive("D:", 5ull << 32), fixedDrive("E:", (4ull << 32) + 1)} << "D:";
    QTest::newRow("no fixed drive") << QList<DriveCandidate>{removableDrive("F:", kGigabyte)} << "";
    QTest::newRow("no drive at all") << QList<DriveCandidate>{} << "";
}

void TestRecordFolderDefault::largestFixedDriveWins()
{
    QFETCH(QList<DriveCandidate>, drives);
    QFETCH(QString, root);
    QCOMPARE(largestFixedDrive(drives), root);
}

void TestRecordFolderDefault::linuxOffersTheHomeFolder()
{
    QTemporaryDir home;
    const QByteArray previous = qgetenv("HOME");
    // HOME is restored before any QCOMPARE, since a failing compare returns at once and would
    // otherwise leave HOME changed for the tests that follow.
    qputenv("HOME", home.path().toLocal8Bit());
    const QList<DriveCandidate> drives = LinuxRecordFolder::candidates();
    // The form with no argument is expected to pick the home folder here, because it is the only
    // candidate offered.
    const QString root = largestFixedDrive();
    qputenv("HOME", previous);

    QCOMPARE(drives.size(), 1);
    QCOMPARE(drives.first().root, home.path());
    QVERIFY(drives.first().fixed);
    QVERIFY(drives.first().sizeKnown);
    QVERIFY(drives.first().totalBytes > 0);
    QCOMPARE(root, home.path());
}

void TestRecordFolderDefault::linuxWithoutHomeOffersNothing()
{
    const QByteArray previous = qgetenv("HOME");
    qputenv("HOME", "/");
    const QList<DriveCandidate> drives = LinuxRecordFolder::candidates();
    qputenv("HOME", previous);
    QVERIFY(drives.isEmpty());   // the default folder is then "/record" alone
}

void TestRecordFolderDefault::folderCheck_data()
{
    QTest::addColumn<QString>("relativeFolder");   // below a temporary folder with a file "taken"
    QTest::addColumn<QString>("problem");          // a part of the text; empty for none

    QTest::newRow("existing folder") << "" << "";
    QTest::newRow("folder still to be made") << "new/deeper" << "";
    QTest::newRow("a file") << "taken" << "It is a file, not a folder.";
    QTest::newRow("below a file") << "taken/deeper" << "is a file, not a folder.";
}

void TestRecordFolderDefault::folderCheck()
{
    QFETCH(QString, relativeFolder);
    QFETCH(QString, problem);
    // Each row checks a path relative to a fresh folder that already holds a plain file named
    // "taken".
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("taken")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = relativeFolder.isEmpty() ? dir.path() : dir.filePath(relativeFolder);

    // An empty result means the folder can take recordings.
    const QString found = RecordFolderCheck::problem(folder);

    if (problem.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
    // Checking leaves no trace: nothing made, no probe file left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"taken"}));
}

void TestRecordFolderDefault::folderWithoutWritePermission()
{
    // The euid 0 check skips, because permission bits do not stop root from writing.
    if (geteuid() == 0)
        QSKIP("permission bits do not stop the administrator");
    QTemporaryDir dir;
    // The owner may still list and enter the folder, but cannot create files in it.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const QString inside = RecordFolderCheck::problem(dir.path());
    const QString below = RecordFolderCheck::problem(dir.filePath(QStringLiteral("new")));
    // Write permission is restored before the compares, so QTemporaryDir can still remove the
    // folder when a compare fails and returns early.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(inside, QStringLiteral("Files cannot be written into it."));
    // For a folder that does not exist yet, the message names the parent in which it cannot be
    // created.
    QCOMPARE(below, QStringLiteral("It cannot be created inside \"%1\".").arg(dir.path()));
}

// Folders that exist but refuse new files even to the administrator, each in its
// own way ("no such file" from /proc, "permission denied" from /sys): the user
// reads what to do, never the system's misleading words.
void TestRecordFolderDefault::foldersThatTakeNoFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("problem");
    QTest::newRow("/proc") << "/proc" << "Files cannot be written into it.";
    QTest::newRow("/sys") << "/sys" << "Files cannot be written into it.";
    QTest::newRow("below /proc") << "/proc/lectures" << "It cannot be created inside \"/proc\".";
}

void TestRecordFolderDefault::foldersThatTakeNoFile()
{
    QFETCH(QString, folder);
    // QTEST fetches the "problem" column itself and compares the whole text, not a part of it.
    QTEST(RecordFolderCheck::problem(folder), "problem");
}

QTEST_GUILESS_MAIN(TestRecordFolderDefault)
#include "tst_RecordFolderDefault.moc"
