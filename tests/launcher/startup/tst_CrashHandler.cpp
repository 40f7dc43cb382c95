/*
 * Tests the crash handler by running this same program again as a child whose environment names a
 * signal. In that child, main sends control to crashWith before any Qt object exists, and
 * crashWith installs the handler and then brings on the signal. The parent waits for the child and
 * checks that it died of that same signal. It then checks that a report exists under dmp beside
 * the program, with mode 0600, holding the signal line, a backtrace and a memory map. The second
 * test crashes twice and expects the later report to replace the first one and still come out
 * private.
 */
#include "CrashHandler.h"

#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set in the environment of a child run of this program: the signal to die of.
const char kCrashEnv[] = "LAUNCHER_CRASH_SIGNAL";

[[noreturn]] void crashWith(int signal)
{
    // Soft and hard core limits are both set to zero, so the deliberate crashes leave no core
    // files behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    installCrashHandler();
    switch (signal) {
    case SIGSEGV: {
        // The volatile pointer stops the compiler from dropping the null write, so the store
        // really faults.
        volatile int *nowhere = nullptr;
        *nowhere = 1;
        break;
    }
    case SIGABRT:
        std::abort();
    case SIGFPE: {
        volatile int dividend = 7;  // not 1: the compiler turns 1 / x into a compare
        volatile int zero = 0;
        volatile int result = dividend / zero;
        (void)result;
        break;
    }
    // SIGBUS and SIGILL from the data table are raised directly rather than provoked.
    default:
        ::raise(signal);
    }
    // Reached only if the signal did not kill the process; exiting with 0 then makes the parent's
    // WIFSIGNALED check fail.
    std::_Exit(0);
}

// Runs this program as a child that crashes with the signal; returns its wait status.
int runCrashingChild(int signal)
{
    // fork plus execl restarts the program from main, where the variable set in the child routes
    // it straight to crashWith.
    const pid_t pid = fork();
    if (pid == 0) {
        setenv(kCrashEnv, QByteArray::number(signal).constData(), 1);
        const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
        execl(self.constData(), self.constData(), static_cast<char *>(nullptr));
        // Reached only if execl fails; a plain exit with 127 is rejected by the parent's
        // WIFSIGNALED check.
        std::_Exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

QString reportPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dmp/tst_CrashHandler.dmp");
}

}  // namespace

class tst_CrashHandler : public QObject
{
    Q_OBJECT

private slots:
    void reportIsPrivateAndStatusKept_data();
    void reportIsPrivateAndStatusKept();
    void laterCrashReplacesTheReport();
};

void tst_CrashHandler::reportIsPrivateAndStatusKept_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("segmentation fault") << int(SIGSEGV) << "SIGSEGV";
    QTest::newRow("abort") << int(SIGABRT) << "SIGABRT";
    QTest::newRow("bus error") << int(SIGBUS) << "SIGBUS";
    QTest::newRow("division by zero") << int(SIGFPE) << "SIGFPE";
    QTest::newRow("illegal instruction") << int(SIGILL) << "SIGILL";
}

void tst_CrashHandler::reportIsPrivateAndStatusKept()
{
    QFETCH(int, signal);
    QFETCH(QString, name);
    // Removing the old report first means a stale file from an earlier run cannot pass the checks
    // below.
    QFile::remove(reportPath());

    const int status = runCrashingChild(signal);
    QVERIFY2(WIFSIGNALED(status), "the child must die of its signal, not exit");
    QCOMPARE(WTERMSIG(status), signal);

    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(reportPath()).constData(), &info), 0);
    // Masking with 07777 keeps the setuid, setgid and sticky bits as well, so the mode must be
    // exactly owner read and write.
    QCOMPARE(int(info.st_mode & 07777), 0600);
    QFile report(reportPath());
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    // For SIGABRT, signal 6, the text must begin with the signal line, the name in parentheses and
    // then address 0x; on failure the first 80 characters are printed.
    QVERIFY2(text.startsWith(QStringLiteral("signal %1 (%2)\naddress 0x").arg(signal).arg(name)), qPrintable(text.left(80)));
    QVERIFY(text.contains(QStringLiteral("\nbacktrace:\n")));
    QVERIFY(text.contains(QStringLiteral("tst_CrashHandler")));  // frames and the map name the program
    QVERIFY(text.contains(QStringLiteral("\nmemory map:\n")));
    QVERIFY(text.contains(QStringLiteral("[stack]")));
}

void tst_CrashHandler::laterCrashReplacesTheReport()
{
    // This run's status is not checked, because it only has to leave a report behind.
    runCrashingChild(SIGSEGV);
    // Left world-readable on purpose: the next report must still come out private.
    QFile::setPermissions(reportPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    runCrashingChild(SIGABRT);
    QFile report(reportPath());
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    QVERIFY(text.startsWith("signal 6 (SIGABRT)"));
    QVERIFY(!text.contains("SIGSEGV"));
    QCOMPARE(report.permissions() & QFileDevice::ReadOther, QFileDevice::Permissions());
    // A single file in the folder shows that the second report overwrote the first in place and
    // did not sit beside it.
    QCOMPARE(QDir(QFileInfo(reportPath()).path()).entryList(QDir::Files), QStringList{QStringLiteral("tst_CrashHandler.dmp")});
}

int main(int argc, char **argv)
{
    // Checked before QCoreApplication is built, so a crashing child never starts the test runner.
    if (const char *signal = std::getenv(kCrashEnv))
        crashWith(std::atoi(signal));
    QCoreApplication app(argc, argv);
    tst_CrashHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CrashHandler.moc"
