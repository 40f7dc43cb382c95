// What a person at a terminal sees of the log, and what the log file keeps: the
// console is a real pseudo-terminal here, so the logger decides as it does in a
// user's terminal window.

#include "VyxLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

const int kReadWaitMs = 2000;

// A pseudo-terminal whose far end is read back by the test.
class Terminal
{
public:
    Terminal()
    {
        if (openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) == 0) {
            // A nonblocking master lets read() return at once when nothing is pending, so text()
            // can poll against its timer instead of hanging.
            fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
            // The FILE takes over the slave descriptor, and fclose in the destructor closes it, so
            // m_slave is never closed on its own; if openpty fails, m_stream stays null and each
            // test checks for that first.
            m_stream = fdopen(m_slave, "w");
        }
    }
    ~Terminal()
    {
        if (m_stream != nullptr)
            fclose(m_stream);
        if (m_master >= 0)
            close(m_master);
    }
    FILE *stream() const { return m_stream; }

    // Everything written so far; the terminal turns "\r\n" into "\r\r\n", so
    // carriage returns are dropped.
    QByteArray text()
    {
        // Flushing first makes sure the logger's buffered lines have reached the terminal before
        // the far end is read.
        fflush(m_stream);
        QByteArray all;
        QElapsedTimer waited;
        waited.start();
        char buffer[4096];
        // Reading goes on while bytes keep coming, and the first empty read after some output ends
        // it; with nothing yet, the loop waits in 10 ms steps, processing events, until
        // kReadWaitMs runs out.
        while (waited.elapsed() < kReadWaitMs) {
            const ssize_t got = read(m_master, buffer, sizeof buffer);
            if (got > 0) {
                all.append(buffer, int(got));
                continue;
            }
            if (!all.isEmpty() || got == 0)
                break;
            QTest::qWait(10);
        }
        all.replace("\r", "");
        return all;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    FILE *m_stream = nullptr;
};

// One line at each of the five levels, each naming its level.
void logEveryLevel(VyxLog &log)
{
    log.verbose("f.cpp", 1, "f", nullptr, "%s", "line-verbose");
    log.info("f.cpp", 1, "f", nullptr, "%s", "line-info");
    log.trace("f.cpp", 1, "f", nullptr, "%s", "line-trace");
    log.warn("f.cpp", 1, "f", nullptr, "%s", "line-warn");
    log.error("f.cpp", 1, "f", nullptr, "%s", "line-error");
}

// Returns the levels whose lines appear, always in the order verbose to error and joined by
// spaces, so a text holding line-error and line-warn gives "warn error"; it is empty when none
// appear.
QByteArray levelsIn(const QByteArray &text)
{
    QByteArray names;
    for (const char *name : {"verbose", "info", "trace", "warn", "error"}) {
        if (text.contains(QByteArray("line-") + name))
            names += (names.isEmpty() ? "" : " ") + QByteArray(name);
    }
    return names;
}

}  // namespace

class TestVyxLogTerminal : public QObject
{
    Q_OBJECT

private slots:
    void terminalShowsWhatTheConsoleLevelAllows_data();
    void terminalShowsWhatTheConsoleLevelAllows();
    void logFileKeepsEveryLineTheTerminalLeavesOut();
    void pipeGetsEveryLine();
};

void TestVyxLogTerminal::terminalShowsWhatTheConsoleLevelAllows_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("unset: warnings and errors") << QByteArray() << QByteArray("warn error");
    QTest::newRow("trace") << QByteArray("trace") << QByteArray("trace warn error");
    QTest::newRow("all, in capitals") << QByteArray("ALL") << QByteArray("verbose info trace warn error");
    QTest::newRow("a number") << QByteArray("15") << QByteArray("error");
    QTest::newRow("nonsense: the default") << QByteArray("loud") << QByteArray("warn error");
}

void TestVyxLogTerminal::terminalShowsWhatTheConsoleLevelAllows()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, shown);
    // An empty row value stands for the variable being absent altogether.
    if (variable.isEmpty())
        qunsetenv("OSTRO_LOG_CONSOLE");
    else
        qputenv("OSTRO_LOG_CONSOLE", variable);
    Terminal terminal;
    QVERIFY(terminal.stream() != nullptr);
    VyxLog log;
    // The expected levels can only hold if the logger takes the variable when it is built;
    // clearing it now keeps it from reaching the later tests.
    qunsetenv("OSTRO_LOG_CONSOLE");
    log.setConsoleStream(terminal.stream());
    log.setColor(false);
    // With the minimum level at Verbose, only the console level filters the terminal, so the ALL
    // row can show verbose and info.
    log.setLevel(VyxLog::Verbose);
    logEveryLevel(log);
    QCOMPARE(levelsIn(terminal.text()), shown);
}

void TestVyxLogTerminal::logFileKeepsEveryLineTheTerminalLeavesOut()
{
    qunsetenv("OSTRO_LOG_CONSOLE");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Terminal terminal;
    QVERIFY(terminal.stream() != nullptr);
    VyxLog log;
    log.setConsoleStream(terminal.stream());
    log.setLogDir(dir.path());
    log.setLogToFile(true);
    logEveryLevel(log);

    // With the variable unset, the terminal shows warnings and errors only.
    QCOMPARE(levelsIn(terminal.text()), QByteArray("warn error"));
    QFile file(log.logFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The minimum level (trace by default) decides what the file keeps.
    QCOMPARE(levelsIn(file.readAll()), QByteArray("trace warn error"));
}

void TestVyxLogTerminal::pipeGetsEveryLine()
{
    // A pipe is not a terminal, so the console level does not apply here and only the minimum
    // level filters.
    qunsetenv("OSTRO_LOG_CONSOLE");
    int ends[2];
    QCOMPARE(pipe(ends), 0);
    // Nonblocking reads let the draining loop stop when the pipe is empty, and the closed write
    // end makes read return 0.
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    FILE *stream = fdopen(ends[1], "w");
    QVERIFY(stream != nullptr);
    {
        // The logger lives in its own scope and is destroyed before fclose, so it never holds a
        // closed stream.
        VyxLog log;
        log.setConsoleStream(stream);
        logEveryLevel(log);
    }
    fclose(stream);
    QByteArray text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, int(got));
    close(ends[0]);
    // Trace is the default minimum level, so verbose and info are left out even of the pipe.
    QCOMPARE(levelsIn(text), QByteArray("trace warn error"));
}

QTEST_GUILESS_MAIN(TestVyxLogTerminal)
#include "tst_VyxLogTerminal.moc"
