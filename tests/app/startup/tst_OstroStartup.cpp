#include "SingleInstanceGuard.h"
#include "TestEnvironment.h"

#include <QtTest>

// The real capturer started as a child process (offscreen) from a temporary copy of
// the program folder, with its own private runtime folder so that its guard never
// meets another test's.
class tst_OstroStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void missingOptionValueEndsAtOnce_data();
    void missingOptionValueEndsAtOnce();
    void guardHoldsAgainstSecondInstance_data();
    void guardHoldsAgainstSecondInstance();
    void guardRecoveredAfterKill9();
    void guardKeyText_data();
    void guardKeyText();

private:
    QProcess *startCapturer(const QStringList &arguments, const QByteArray &standardInput,
                            bool closeInput = true);
    bool waitForGuardFile(int timeoutMs) const;
    void endProcess(QProcess *process);

    QTemporaryDir m_programDir;
    std::unique_ptr<QTemporaryDir> m_runtimeDir;
    QList<QProcess *> m_processes;
};

namespace {
// Long enough for a capturer to reach its event loop on a loaded machine.
const int kStillRunningMs = 2500;
// A capturer that should end at once has this long to do so.
const int kEndsPromptlyMs = 15000;
}

void tst_OstroStartup::initTestCase()
{
    QVERIFY(m_programDir.isValid());
    QVERIFY2(QFile::exists(TestEnvironment::binDir() + "/ostro"), "build the ostro target first");
    // The program with the delivered files it reads next to itself.
    QString why;
    QVERIFY2(TestEnvironment::makeProgramFolder(m_programDir.path(), &why), qPrintable(why));
}

void tst_OstroStartup::init()
{
    m_runtimeDir.reset(new QTemporaryDir);
    QVERIFY(m_runtimeDir->isValid());
    QFile::setPermissions(m_runtimeDir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void tst_OstroStartup::cleanup()
{
    for (QProcess *process : m_processes)
        endProcess(process);
    qDeleteAll(m_processes);
    m_processes.clear();
    m_runtimeDir.reset();
}

QProcess *tst_OstroStartup::startCapturer(const QStringList &arguments, const QByteArray &standardInput,
                                          bool closeInput)
{
    auto *process = new QProcess;
    m_processes.append(process);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", m_runtimeDir->path());
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(m_programDir.path());
    process->start(m_programDir.path() + "/ostro", arguments);
    if (!process->waitForStarted(kEndsPromptlyMs))
        return process;
    process->write(standardInput);
    if (closeInput)
        process->closeWriteChannel();
    return process;
}

bool tst_OstroStartup::waitForGuardFile(int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (!QDir(m_runtimeDir->path()).entryList({"ostro-guard-*"}, QDir::Files).isEmpty())
            return true;
        QTest::qWait(20);
    }
    return false;
}

void tst_OstroStartup::endProcess(QProcess *process)
{
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

// "-r" or "-u" given last: the program ends with 0 before it reads standard input
// (left open here, so a read would block) or takes the guard; the log folder exists.
void tst_OstroStartup::missingOptionValueEndsAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("-r last") << QStringList{"-r"};
    QTest::newRow("-u last") << QStringList{"-r", "12", "-u"};
    QTest::newRow("-r -u -r") << QStringList{"-r", "-u", "-r"};
}

void tst_OstroStartup::missingOptionValueEndsAtOnce()
{
    QFETCH(QStringList, arguments);
    QDir(m_programDir.path() + "/logs").removeRecursively();

    QProcess *capturer = startCapturer(arguments, QByteArray(), false);

    QVERIFY2(capturer->waitForFinished(kEndsPromptlyMs), "the capturer did not end");
    QCOMPARE(capturer->exitStatus(), QProcess::NormalExit);
    QCOMPARE(capturer->exitCode(), 0);
    QVERIFY(QDir(m_runtimeDir->path()).entryList({"ostro-guard-*"}, QDir::Files).isEmpty());
    QVERIFY(QFileInfo(m_programDir.path() + "/logs").isDir());
}

// While one capturer runs, a second with the same room and user ends at once with 0;
// one with another user is not blocked.
void tst_OstroStartup::guardHoldsAgainstSecondInstance_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("otherUserArguments");
    QTest::newRow("launched by the launcher")
        << QStringList{"-r", "12", "-u", "34"} << QStringList{"-r", "12", "-u", "35"};
    QTest::newRow("started by hand") << QStringList() << QStringList{"-r", "12", "-u", "34"};
}

void tst_OstroStartup::guardHoldsAgainstSecondInstance()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, otherUserArguments);

    QProcess *first = startCapturer(arguments, "password-1\n");
    QVERIFY(waitForGuardFile(kEndsPromptlyMs));
    QVERIFY2(!first->waitForFinished(kStillRunningMs),
             qPrintable(QString("ended with %1: %2").arg(first->exitCode()).arg(QString::fromLocal8Bit(first->readAll()))));

    QProcess *second = startCapturer(arguments, "password-1\n");
    QVERIFY2(second->waitForFinished(kEndsPromptlyMs), "the second capturer did not end");
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);

    QProcess *other = startCapturer(otherUserArguments, "password-2\n");
    QVERIFY2(!other->waitForFinished(kStillRunningMs), "a capturer for another room or user was blocked");
}

// A capturer killed with SIGKILL leaves its segment behind; the next start's
// attach-and-detach removes it, so the next capturer runs.
void tst_OstroStartup::guardRecoveredAfterKill9()
{
    const QStringList arguments{"-r", "7", "-u", "8"};
    QProcess *first = startCapturer(arguments, "password\n");
    QVERIFY(waitForGuardFile(kEndsPromptlyMs));
    QVERIFY(!first->waitForFinished(kStillRunningMs));
    first->kill();   // SIGKILL: no destructor runs
    QVERIFY(first->waitForFinished(kEndsPromptlyMs));
    QCOMPARE(first->exitStatus(), QProcess::CrashExit);

    QProcess *next = startCapturer(arguments, "password\n");
    QVERIFY2(!next->waitForFinished(kStillRunningMs),
             qPrintable(QString("the segment left by the killed capturer blocks the next one (%1, %2)")
                            .arg(next->exitStatus()).arg(next->exitCode())));

    QProcess *third = startCapturer(arguments, "password\n");
    QVERIFY2(third->waitForFinished(kEndsPromptlyMs), "the recovered guard does not hold");
    QCOMPARE(third->exitCode(), 0);
}

void tst_OstroStartup::guardKeyText_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("key");
    QTest::newRow("room and user") << "12" << "34" << "vrok_publish_12_34";
    QTest::newRow("none") << QString() << QString() << "vrok_publish__";
    QTest::newRow("as given") << "../a b" << "-u" << "vrok_publish_../a b_-u";
}

void tst_OstroStartup::guardKeyText()
{
    QFETCH(QString, room);
    QFETCH(QString, user);
    QTEST(SingleInstanceGuard::keyText(room, user), "key");
}

QTEST_MAIN(tst_OstroStartup)
#include "tst_OstroStartup.moc"
