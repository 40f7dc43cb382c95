#include "CapturerStart.h"

#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

namespace {

// This test program doubles as the capturer's stand-in: linked into the
// "publish" folder as "ostro", it records what it was started with.
const char kStandInOutEnv[] = "LAUNCHER_STANDIN_OUT";

// Fails silently when the file cannot be opened, so missing output shows up later as a failed
// compare or a timeout.
void writeFile(const QByteArray &path, const QByteArray &bytes)
{
    FILE *file = std::fopen(path.constData(), "wb");
    if (!file)
        return;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
    std::fclose(file);
}

// Lists the open descriptors as space-separated numbers read from /proc/self/fd. It skips dot
// entries and the descriptor that opendir holds itself, so a child with only standard streams
// gives 0 1 2. If /proc cannot be opened it returns an empty list.
QByteArray openDescriptors()
{
    QByteArray list;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return list;
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || atoi(entry->d_name) == dirfd(dir))
            continue;
        list += QByteArray(entry->d_name) + ' ';
    }
    closedir(dir);
    return list.trimmed();
}

int runStandIn(int argc, char **argv, const char *outDir)
{
    const QByteArray out(outDir);
    QByteArray arguments;
    // Each argument after argv[0] is ended with a NUL, so empty arguments and embedded blanks
    // survive the round trip.
    for (int i = 1; i < argc; ++i)
        arguments += QByteArray(argv[i]) + '\0';
    QByteArray input;
    char buffer[4096];
    ssize_t n;
    // Reads until end of file or an error, so the whole password line is captured only once the
    // writer closes its end.
    while ((n = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0)
        input.append(buffer, int(n));
    writeFile(out + "/args", arguments);
    writeFile(out + "/stdin", input);
    writeFile(out + "/fds", openDescriptors());
    // getsid(0) is the session id of this process; a process that leads its own session has a
    // session id equal to its pid.
    writeFile(out + "/session", QByteArray::number(getsid(0)) + ' ' + QByteArray::number(getpid()));
    // Written last, so a test that sees it finds the other four files already complete.
    writeFile(out + "/done", "");
    return 0;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class tst_CapturerStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startsWithRoomUserAndPasswordLine_data();
    void startsWithRoomUserAndPasswordLine();
    void childGetsOnlyItsStandardDescriptorsAndOwnSession();
    void childIsReaped();
    void missingProgramFailsAtOnce();
    void heartbeatNames_data();
    void heartbeatNames();
    void heartbeatSignalsOnlyAnExistingSemaphore();

private:
    void waitForStandIn();
    QTemporaryDir m_out;
};

void tst_CapturerStart::initTestCase()
{
    QVERIFY(m_out.isValid());
    qputenv(kStandInOutEnv, m_out.path().toLocal8Bit());
    const QString program = capturerProgramPath();
    QDir().mkpath(QFileInfo(program).path());
    QFile::remove(program);
    // QFile::link makes a symbolic link, so the child started at the publish path runs this
    // binary, and main recognises it by that path.
    QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), program));
}

void tst_CapturerStart::init()
{
    // Without this, waitForStandIn could return at once on the previous run's marker.
    QFile::remove(m_out.filePath(QStringLiteral("done")));
}

void tst_CapturerStart::waitForStandIn()
{
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_out.filePath(QStringLiteral("done"))), 10000);
}

void tst_CapturerStart::startsWithRoomUserAndPasswordLine_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    QTest::newRow("plain") << "12" << "34" << "secret";
    QTest::newRow("blanks and quotes") << "room 12 \"a\"" << "o'neil \\ x" << "pass word";
    // Shell syntax must arrive as literal text, which shows the arguments reach the child without
    // passing through a shell.
    QTest::newRow("shell characters stay text") << "$(touch x);`id`" << "*" << "; rm -rf /";
    QTest::newRow("empty values") << "" << "" << "";
    QTest::newRow("leading dash") << "-u" << "-r" << "-p";
    QTest::newRow("non-ASCII") << "课堂" << "讲师" << "密码";
    // The expected standard input is both lines of the password followed by one trailing line
    // feed.
    QTest::newRow("line feed in password") << "1" << "2" << "first\nsecond";
}

void tst_CapturerStart::startsWithRoomUserAndPasswordLine()
{
    QFETCH(QString, room);
    QFETCH(QString, user);
    QFETCH(QString, password);

    QVERIFY(StartPublisher(room, user, password));
    waitForStandIn();
    QByteArray expectedArguments;
    for (const QString &argument : {QStringLiteral("-r"), room, QStringLiteral("-u"), user})
        expectedArguments += argument.toUtf8() + '\0';
    QCOMPARE(readAll(m_out.filePath(QStringLiteral("args"))), expectedArguments);
    QCOMPARE(readAll(m_out.filePath(QStringLiteral("stdin"))), password.toUtf8() + '\n');
}

void tst_CapturerStart::childGetsOnlyItsStandardDescriptorsAndOwnSession()
{
    // A descriptor the launcher opened without close-on-exec must not reach the child.
    const int leaky = ::open("/dev/null", O_RDONLY);
    // open takes the lowest free number, and one above 2 would show up in the child's fds record
    // if it leaked through.
    QVERIFY(leaky > 2);
    const bool started = StartPublisher(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("p"));
    ::close(leaky);
    QVERIFY(started);
    waitForStandIn();
    // An exact match rejects any extra descriptor, including the leaky one opened above.
    QCOMPARE(readAll(m_out.filePath(QStringLiteral("fds"))), QByteArray("0 1 2"));
    const QList<QByteArray> session = readAll(m_out.filePath(QStringLiteral("session"))).split(' ');
    QCOMPARE(session.size(), 2);
    QCOMPARE(session.at(0), session.at(1));  // session id == its own process id
}

void tst_CapturerStart::childIsReaped()
{
    pid_t pid = -1;
    QVERIFY(LaunchProcess(capturerProgramPath(), {QStringLiteral("-r"), QStringLiteral("1")}, QStringLiteral("p"), &pid));
    QVERIFY(pid > 0);
    waitForStandIn();
    // A zombie keeps its /proc entry until its parent reaps it.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)), 10000);
}

void tst_CapturerStart::missingProgramFailsAtOnce()
{
    // QTest fails the test if this warning is never emitted, so the path and the system error text
    // are both required.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot start the capturer .*/no-such-folder/ostro: No such file"));
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!LaunchProcess(m_out.filePath(QStringLiteral("no-such-folder/ostro")), {}, QStringLiteral("p")));
    // The failure must come straight back from the start call, not after some wait or timeout.
    QVERIFY(elapsed.elapsed() < 5000);
}

void tst_CapturerStart::heartbeatNames_data()
{
    QTest::addColumn<QString>("roomA");
    QTest::addColumn<QString>("userA");
    QTest::addColumn<QString>("roomB");
    QTest::addColumn<QString>("userB");

    // Joined with an underscore, both pairs would give a_b_c, so the names must keep such pairs
    // apart.
    QTest::newRow("separator inside a value") << "a_b" << "c" << "a" << "b_c";
    QTest::newRow("slashes") << "a/b" << "c" << "a" << "b/c";
    // Names of 300 and 301 r characters must still differ, so truncating to fit the length limit
    // must not merge them.
    QTest::newRow("long values") << QString(300, QLatin1Char('r')) << "u" << QString(301, QLatin1Char('r')) << "u";
    // Decoding %5F would turn it into an underscore and collide with the second row.
    QTest::newRow("percent signs") << "%5F" << "x" << "_" << "x";
}

void tst_CapturerStart::heartbeatNames()
{
    QFETCH(QString, roomA);
    QFETCH(QString, userA);
    QFETCH(QString, roomB);
    QFETCH(QString, userB);
    const QByteArray a = roomHeartbeatName(roomA, userA);
    const QByteArray b = roomHeartbeatName(roomB, userB);
    QVERIFY(a != b);
    for (const QByteArray &name : {a, b}) {
        QVERIFY(name.startsWith('/'));
        // A named POSIX semaphore has one leading slash and no other slash, so slashes in values
        // must not survive.
        QVERIFY(!name.mid(1).contains('/'));
        QVERIFY(name.size() <= 251);
    }
}

void tst_CapturerStart::heartbeatSignalsOnlyAnExistingSemaphore()
{
    // The pid in the room name keeps runs that happen at the same time from sharing a semaphore.
    const QString room = QStringLiteral("room %1").arg(getpid());
    const QString user = QStringLiteral("user/1");
    const QByteArray name = roomHeartbeatName(room, user);
    // Removes any leftover from an earlier run; a failure here is ignored.
    sem_unlink(name.constData());

    SignalRoomAlive(room, user);
    // Without O_CREAT, sem_open fails when the name is absent, which proves SignalRoomAlive did
    // not create it.
    QCOMPARE(sem_open(name.constData(), 0), SEM_FAILED);  // not created by the launcher

    // O_EXCL guarantees a fresh semaphore with a count of zero.
    sem_t *semaphore = sem_open(name.constData(), O_CREAT | O_EXCL, 0600, 0);
    QVERIFY(semaphore != SEM_FAILED);
    SignalRoomAlive(room, user);
    QCOMPARE(sem_trywait(semaphore), 0);
    // The first trywait takes the single post and the second finds the count back at zero, so
    // exactly one post was made.
    QCOMPARE(sem_trywait(semaphore), -1);
    sem_close(semaphore);
    sem_unlink(name.constData());
}

int main(int argc, char **argv)
{
    if (const char *outDir = std::getenv(kStandInOutEnv)) {
        if (QByteArray(argv[0]).endsWith("/publish/ostro"))
            return runStandIn(argc, argv, outDir);
    }
    QCoreApplication app(argc, argv);
    tst_CapturerStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CapturerStart.moc"
