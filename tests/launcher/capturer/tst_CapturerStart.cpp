#include "CapturerStart.h"
#include "CapturerStandIn.h"

#include <QtTest>

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

namespace {

QByteArray record(const QTemporaryDir &out, const char *name)
{
    return CapturerStandIn::record(out.path(), name);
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
    QVERIFY(CapturerStandIn::install(capturerProgramPath(), m_out.path()));
}

void tst_CapturerStart::init()
{
    CapturerStandIn::reset(m_out.path());
}

void tst_CapturerStart::waitForStandIn()
{
    QTRY_VERIFY_WITH_TIMEOUT(CapturerStandIn::finished(m_out.path()), 10000);
}

void tst_CapturerStart::startsWithRoomUserAndPasswordLine_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    // Each row must reach the child unchanged, one value per argument: blanks, quotes, shell
    // syntax, empty strings, leading dashes and non-ASCII text included.
    QTest::newRow("plain") << "12" << "34" << "secret";
    QTest::newRow("blanks and quotes") << "room 12 \"a\"" << "o'neil \\ x" << "pass word";
    QTest::newRow("shell characters stay text") << "$(touch x);`id`" << "*" << "; rm -rf /";
    QTest::newRow("empty values") << "" << "" << "";
    QTest::newRow("leading dash") << "-u" << "-r" << "-p";
    QTest::newRow("non-ASCII") << "课堂" << "讲师" << "密码";
    // The expected stdin is the password plus one trailing '\n', so the line feed inside it passes
    // through as is.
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
    // The args record leaves out the program name and ends each argument with a NUL; room "12" and
    // user "34" give "-r\0" "12\0" "-u\0" "34\0". The password is never among them.
    for (const QString &argument : {QStringLiteral("-r"), room, QStringLiteral("-u"), user})
        expectedArguments += argument.toUtf8() + '\0';
    QCOMPARE(record(m_out, "args"), expectedArguments);
    // The password reaches the child only through standard input, followed by exactly one line
    // feed.
    QCOMPARE(record(m_out, "stdin"), password.toUtf8() + '\n');
}

void tst_CapturerStart::childGetsOnlyItsStandardDescriptorsAndOwnSession()
{
    // A descriptor the launcher opened without close-on-exec must not reach the child.
    const int leaky = ::open("/dev/null", O_RDONLY);
    // Descriptors 0 to 2 are already taken, so a fresh open lands above them and is a real extra
    // descriptor the child could inherit.
    QVERIFY(leaky > 2);
    // The leaky descriptor is still open while the child starts and is closed only afterwards;
    // closing it first would make the check meaningless.
    const bool started = StartPublisher(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("p"));
    ::close(leaky);
    QVERIFY(started);
    waitForStandIn();
    QCOMPARE(record(m_out, "fds"), QByteArray("0 1 2"));
    // The record holds two numbers separated by one blank.
    const QList<QByteArray> session = record(m_out, "session").split(' ');
    QCOMPARE(session.size(), 2);
    QCOMPARE(session.at(0), session.at(1));  // session id == its own process id
}

void tst_CapturerStart::childIsReaped()
{
    pid_t pid = -1;
    // Unlike StartPublisher, LaunchProcess takes the program path and arguments directly and hands
    // back the child's pid.
    QVERIFY(LaunchProcess(capturerProgramPath(), {QStringLiteral("-r"), QStringLiteral("1")}, QStringLiteral("p"), &pid));
    QVERIFY(pid > 0);
    waitForStandIn();
    // A zombie keeps its /proc entry until its parent reaps it.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)), 10000);
}

void tst_CapturerStart::missingProgramFailsAtOnce()
{
    // ignoreMessage fails the test if no warning naming the missing path and the system error
    // appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot start the capturer .*/no-such-folder/ostro: No such file"));
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!LaunchProcess(m_out.filePath(QStringLiteral("no-such-folder/ostro")), {}, QStringLiteral("p")));
    // A missing program must be reported as soon as the start fails, not after some wait on a
    // child.
    QVERIFY(elapsed.elapsed() < 5000);
}

void tst_CapturerStart::heartbeatNames_data()
{
    QTest::addColumn<QString>("roomA");
    QTest::addColumn<QString>("userA");
    QTest::addColumn<QString>("roomB");
    QTest::addColumn<QString>("userB");

    // Each row pairs two room and user combinations that differ only where a name could blur them;
    // "a_b" with "c" and "a" with "b_c" would both read "a_b_c" if joined by "_".
    QTest::newRow("separator inside a value") << "a_b" << "c" << "a" << "b_c";
    QTest::newRow("slashes") << "a/b" << "c" << "a" << "b/c";
    // Rooms of 300 and 301 characters stay distinct only if the name does not just cut both to the
    // same length.
    QTest::newRow("long values") << QString(300, QLatin1Char('r')) << "u" << QString(301, QLatin1Char('r')) << "u";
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
        QVERIFY(!name.mid(1).contains('/'));
        // Linux keeps named semaphores as files under /dev/shm with a "sem." prefix, so a name may
        // take at most 251 bytes.
        QVERIFY(name.size() <= 251);
    }
}

void tst_CapturerStart::heartbeatSignalsOnlyAnExistingSemaphore()
{
    // The pid in the room keeps concurrent test runs apart, and the slash in the user checks that
    // it never reaches the name.
    const QString room = QStringLiteral("room %1").arg(getpid());
    const QString user = QStringLiteral("user/1");
    const QByteArray name = roomHeartbeatName(room, user);
    // Removes any semaphore a failed earlier run left behind, so the first check starts with none.
    sem_unlink(name.constData());

    // With no semaphore present, signalling must not create one.
    SignalRoomAlive(room, user);
    QCOMPARE(sem_open(name.constData(), 0), SEM_FAILED);  // not created by the launcher

    // O_EXCL with a starting count of 0: after one SignalRoomAlive, exactly one trywait succeeds
    // and the next one fails.
    sem_t *semaphore = sem_open(name.constData(), O_CREAT | O_EXCL, 0600, 0);
    QVERIFY(semaphore != SEM_FAILED);
    SignalRoomAlive(room, user);
    QCOMPARE(sem_trywait(semaphore), 0);
    QCOMPARE(sem_trywait(semaphore), -1);
    // Closes this handle and unlinks the name, so the semaphore does not outlive the test.
    sem_close(semaphore);
    sem_unlink(name.constData());
}

int main(int argc, char **argv)
{
    if (CapturerStandIn::runIfStandIn(argc, argv))
        return 0;
    QCoreApplication app(argc, argv);
    tst_CapturerStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CapturerStart.moc"
