/*
 * Tests VyxLog, a logger that formats one line per call into a fixed buffer and writes it to a
 * console stream, to a log file, or to both. Each line starts with a time text and a [0] field,
 * then the level name and, when switched on, the file, line, function and tag, then the message
 * and CR LF. Tests redirect console output to an in-memory stream through setConsoleStream so they
 * can read every byte, and send file output to temporary folders. Level filtering, colour escapes,
 * cutting of long lines, file creation and whole lines under two threads are checked, and the last
 * test uses the process-wide instance through its macros.
 */
#include "VyxLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <thread>

namespace {

// The escape byte that starts each terminal colour sequence checked below.
const char kEsc = '\x1b';
const int kLineLimitBytes = 4095;  // the 4096-byte line buffer keeps a terminating zero
// "[MM-dd hh:mm:ss][0]": the time text always has 14 characters.
const int kTimePrefixBytes = 19;

// Console output of one logger, captured in memory.
class ConsoleCapture
{
public:
    // open_memstream grows its own malloc'd buffer as the stream is written. m_buffer and m_size
    // reflect the contents only after fflush or fclose.
    ConsoleCapture() { m_stream = open_memstream(&m_buffer, &m_size); }
    ~ConsoleCapture()
    {
        // Close first, since the buffer belongs to the stream until then, and free it afterwards.
        fclose(m_stream);
        free(m_buffer);
    }
    FILE *stream() const { return m_stream; }
    QByteArray text() const
    {
        // The flush updates the buffer pointer and size to include every byte written so far.
        fflush(m_stream);
        return QByteArray(m_buffer, int(m_size));
    }

private:
    char *m_buffer = nullptr;
    size_t m_size = 0;
    FILE *m_stream;
};

void logAt(VyxLog &log, int level, const char *function, const char *tag, const char *message)
{
    switch (level) {
    case VyxLog::Verbose: log.verbose("engine/VyxThing.cpp", 42, function, tag, "%s", message); break;
    case VyxLog::Info: log.info("engine/VyxThing.cpp", 42, function, tag, "%s", message); break;
    case VyxLog::Trace: log.trace("engine/VyxThing.cpp", 42, function, tag, "%s", message); break;
    case VyxLog::Warn: log.warn("engine/VyxThing.cpp", 42, function, tag, "%s", message); break;
    default: log.error("engine/VyxThing.cpp", 42, function, tag, "%s", message); break;
    }
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

}  // namespace

class TestVyxLog : public QObject
{
    Q_OBJECT

private slots:
    void lineFormat_data();
    void lineFormat();
    void levelFilter_data();
    void levelFilter();
    void colourSequences_data();
    void colourSequences();
    void longLineIsCut_data();
    void longLineIsCut();
    void fileOutput();
    void nothingWrittenWhenBothOutputsOff();
    void twoThreadsWriteWholeLines();
    void globalLoggerAndMacros();
};

void TestVyxLog::lineFormat_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("showFile");
    QTest::addColumn<bool>("showLine");
    QTest::addColumn<bool>("showFunction");
    QTest::addColumn<bool>("hasTag");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("expectedAfterTime");
    // The rows switch the file, line, function and tag fields on and off; with all of them off,
    // only the level name and the message remain. A null tag prints nothing, while an empty tag
    // prints [].
    QTest::newRow("start-up switches") << int(VyxLog::Error) << false << false << true << false << QByteArray()
                                       << QByteArray("[error][encode]x264 encode failed\r\n");
    QTest::newRow("file and line") << int(VyxLog::Trace) << true << true << true << false << QByteArray()
                                   << QByteArray("[trace][engine/VyxThing.cpp][42][encode]x264 encode failed\r\n");
    QTest::newRow("nothing switched on") << int(VyxLog::Warn) << false << false << false << false << QByteArray()
                                         << QByteArray("[warn]x264 encode failed\r\n");
    QTest::newRow("empty tag") << int(VyxLog::Trace) << false << false << true << true << QByteArray("")
                               << QByteArray("[trace][encode][]x264 encode failed\r\n");
    // The line is shown but the file is not, so the number stands alone before the function.
    QTest::newRow("tag") << int(VyxLog::Warn) << false << true << true << true << QByteArray("net")
                         << QByteArray("[warn][42][encode][net]x264 encode failed\r\n");
}

void TestVyxLog::lineFormat()
{
    QFETCH(int, level);
    QFETCH(bool, showFile);
    QFETCH(bool, showLine);
    QFETCH(bool, showFunction);
    QFETCH(bool, hasTag);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, expectedAfterTime);
    ConsoleCapture console;
    VyxLog log;
    log.setConsoleStream(console.stream());
    log.setColor(false);
    log.setShowFile(showFile);
    log.setShowLine(showLine);
    log.setShowFunction(showFunction);
    // hasTag chooses between a null tag and the row's text, so the empty-tag row passes "" rather
    // than null.
    logAt(log, level, "encode", hasTag ? tag.constData() : nullptr, "x264 encode failed");

    const QByteArray line = console.text();
    // The time prefix is [MM-dd hh:mm:ss][0], 19 bytes, so mid(kTimePrefixBytes) leaves the rest
    // of the line.
    const QRegularExpression timePrefix("^\\[\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\]\\[0\\]");
    QVERIFY2(timePrefix.match(QString::fromUtf8(line)).hasMatch(), line.constData());
    QCOMPARE(line.mid(kTimePrefixBytes), expectedAfterTime);
}

void TestVyxLog::levelFilter_data()
{
    QTest::addColumn<int>("minimumLevel");
    QTest::addColumn<QByteArray>("expectedNames");
    // A line is written when its level is at or above the minimum. Trace as the minimum passes
    // trace, warn and error.
    QTest::newRow("default minimum") << int(VyxLog::Trace) << QByteArray("trace warn error");
    QTest::newRow("everything") << int(VyxLog::Verbose) << QByteArray("verbose info trace warn error");
    // A minimum of 9 lets only error through, so levels compare as numbers: Warn is below 9 and
    // Error at or above it. 16 is above Error, so nothing is written.
    QTest::newRow("levels are numbers, not bits") << 9 << QByteArray("error");
    QTest::newRow("only errors") << int(VyxLog::Error) << QByteArray("error");
    QTest::newRow("above every level") << 16 << QByteArray("");
}

void TestVyxLog::levelFilter()
{
    QFETCH(int, minimumLevel);
    QFETCH(QByteArray, expectedNames);
    ConsoleCapture console;
    VyxLog log;
    // A new logger starts with Trace as its minimum.
    QCOMPARE(log.level(), int(VyxLog::Trace));
    log.setConsoleStream(console.stream());
    log.setColor(false);
    log.setShowFunction(false);
    log.setLevel(minimumLevel);
    for (int level : {VyxLog::Verbose, VyxLog::Info, VyxLog::Trace, VyxLog::Warn, VyxLog::Error})
        logAt(log, level, "f", nullptr, "m");

    QByteArray names;
    // With the function field off, each line is the time text, [0], the level name, the message m
    // and CR. Splitting on LF leaves the CR at each line's end.
    const QRegularExpression levelName("^\\[[^\\]]*\\]\\[0\\]\\[(\\w+)\\]m\r$");
    for (const QByteArray &line : console.text().split('\n')) {
        // The text ends with LF, so the split leaves one empty piece after the last line.
        if (line.isEmpty())
            continue;
        const auto match = levelName.match(QString::fromUtf8(line));
        QVERIFY2(match.hasMatch(), line.constData());
        names += (names.isEmpty() ? "" : " ") + match.captured(1).toUtf8();
    }
    QCOMPARE(names, expectedNames);
}

void TestVyxLog::colourSequences_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // Warn and error lines are wrapped in yellow or red and then a reset. Lower levels only start
    // with a reset and add nothing after.
    const QByteArray reset = QByteArray(1, kEsc) + "[0m";
    QTest::newRow("verbose") << int(VyxLog::Verbose) << reset << QByteArray();
    QTest::newRow("info") << int(VyxLog::Info) << reset << QByteArray();
    QTest::newRow("trace") << int(VyxLog::Trace) << reset << QByteArray();
    QTest::newRow("warn yellow") << int(VyxLog::Warn) << QByteArray(1, kEsc) + "[33m" << reset;
    QTest::newRow("error red") << int(VyxLog::Error) << QByteArray(1, kEsc) + "[31m" << reset;
}

void TestVyxLog::colourSequences()
{
    QFETCH(int, level);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ConsoleCapture console;
    VyxLog log;
    log.setConsoleStream(console.stream());
    log.setLevel(VyxLog::Verbose);
    log.setLogDir(dir.path());
    // Once a folder is set, switching file output on sends each line to both outputs.
    log.setLogToFile(true);
    logAt(log, level, "f", nullptr, "coloured");

    const QByteArray fileLine = readFile(log.logFilePath());
    QVERIFY(fileLine.endsWith("[f]coloured\r\n"));
    QVERIFY2(!fileLine.contains(kEsc), "the file copy carries no escape bytes");
    // The console copy is the file line wrapped in the colour bytes, so both outputs carry the
    // same text apart from the escapes.
    QCOMPARE(console.text(), before + fileLine + after);
}

void TestVyxLog::longLineIsCut_data()
{
    // With the function switched off a trace line is the time prefix, "[trace]", the
    // message and CR LF.
    const int prefixBytes = kTimePrefixBytes + 7;
    QTest::addColumn<int>("messageBytes");
    QTest::addColumn<QByteArray>("expectedEnd");
    QTest::addColumn<int>("expectedBytes");
    QTest::newRow("5000 characters") << 5000 << QByteArray("xxx") << kLineLimitBytes;
    QTest::newRow("far too long") << 100000 << QByteArray("xxx") << kLineLimitBytes;
    // 4095 - 26 - 2 = 4067 message bytes fill the line exactly, including CR LF. One more byte
    // loses the LF, and one fewer leaves a 4094-byte line.
    QTest::newRow("fits exactly") << kLineLimitBytes - prefixBytes - 2 << QByteArray("x\r\n") << kLineLimitBytes;
    QTest::newRow("line feed lost") << kLineLimitBytes - prefixBytes - 1 << QByteArray("x\r") << kLineLimitBytes;
    QTest::newRow("one byte short") << kLineLimitBytes - prefixBytes - 3 << QByteArray("x\r\n") << kLineLimitBytes - 1;
}

void TestVyxLog::longLineIsCut()
{
    QFETCH(int, messageBytes);
    QFETCH(QByteArray, expectedEnd);
    QFETCH(int, expectedBytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ConsoleCapture console;
    VyxLog log;
    log.setConsoleStream(console.stream());
    log.setColor(false);
    log.setShowFunction(false);
    log.setLogDir(dir.path());
    log.setLogToFile(true);
    const QByteArray message(messageBytes, 'x');
    // The message goes through "%s", so its length, not the format, decides where the line is cut.
    log.trace("f.cpp", 1, "f", nullptr, "%s", message.constData());
    log.trace("f.cpp", 1, "f", nullptr, "%s", "next");  // the cut line leaves no trace in the next

    const QByteArray consoleText = console.text();
    // The start of the "next" line, minus its own 19-byte prefix, is where the first line ended,
    // which gives the cut line's length.
    const int nextLine = consoleText.lastIndexOf("[trace]next\r\n") - kTimePrefixBytes;
    QCOMPARE(nextLine, expectedBytes);
    QVERIFY(consoleText.left(nextLine).endsWith(expectedEnd));
    // The file receives exactly the bytes the buffer held.
    const QByteArray fileText = readFile(log.logFilePath());
    // The file holds the same cut line as the console.
    QCOMPARE(fileText.left(nextLine), consoleText.left(nextLine));
    QVERIFY(fileText.endsWith("[trace]next\r\n"));
    // The file holds the cut line plus the next line's 19-byte prefix and the 13 bytes of
    // "[trace]next\r\n".
    QCOMPARE(fileText.size(), nextLine + kTimePrefixBytes + 13);
}

void TestVyxLog::fileOutput()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString logDir = dir.path() + "/nested/logs";
    ConsoleCapture console;
    VyxLog log;
    log.setConsoleStream(console.stream());
    log.setColor(false);
    log.setLogDir(logDir);
    QVERIFY(QDir(logDir).exists());  // made even while file output stays off
    // The file name is five two-digit fields joined by dashes and ending in .txt, inside the log
    // folder.
    const QRegularExpression name("/\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.txt$");
    QVERIFY2(name.match(log.logFilePath()).hasMatch(), qPrintable(log.logFilePath()));
    QVERIFY(log.logFilePath().startsWith(logDir + "/"));
    // setLogDir makes the folder but not the file; the file appears only when file output is
    // switched on.
    QVERIFY(!QFile::exists(log.logFilePath()));
    // Written while file output is off, so this line reaches the console only.
    log.error("f.cpp", 1, "before", nullptr, "%s", "not in the file");

    // An existing file of that name is emptied when file output is switched on.
    {
        QFile stale(log.logFilePath());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("stale\n");
    }
    log.setLogToFile(true);
    QCOMPARE(readFile(log.logFilePath()), QByteArray());
    // From here on, lines go to the file only.
    log.setLogToConsole(false);
    log.warn("f.cpp", 1, "first", nullptr, "%s %d", "value", 7);
    log.error("f.cpp", 1, "second", nullptr, "%s", "done");

    const QList<QByteArray> lines = readFile(log.logFilePath()).split('\n');
    // Two lines, plus the empty piece after the last LF.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].endsWith("[warn][first]value 7\r"));
    QVERIFY(lines[1].endsWith("[error][second]done\r"));
    QCOMPARE(lines[2], QByteArray());
    QCOMPARE(console.text().count('\n'), 1);  // only the line before the console was switched off
}

void TestVyxLog::nothingWrittenWhenBothOutputsOff()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ConsoleCapture console;
    VyxLog log;
    log.setConsoleStream(console.stream());
    log.setLogDir(dir.path());
    log.setLogToFile(true);
    // Switching file output on creates an empty file. Once both outputs are off, a logged line
    // goes nowhere, so that file stays empty.
    log.setLogToFile(false);
    log.setLogToConsole(false);
    log.error("f.cpp", 1, "f", nullptr, "%s", "nowhere");
    QCOMPARE(console.text(), QByteArray());
    QCOMPARE(readFile(log.logFilePath()), QByteArray());
}

void TestVyxLog::twoThreadsWriteWholeLines()
{
    // 2000 lines per thread give the two writers many chances to interleave.
    const int linesPerThread = 2000;
    ConsoleCapture console;
    VyxLog log;
    log.setConsoleStream(console.stream());
    log.setColor(false);
    // Long messages make a torn line likely if the lock did not cover the whole line.
    const QByteArray alpha(300, 'a');
    const QByteArray beta(300, 'b');
    // Each thread writes its function name, a 300-byte run of one letter and a counter, so a mixed
    // or split line fails the pattern below.
    auto writer = [&log](const char *function, const QByteArray &message) {
        for (int i = 0; i < linesPerThread; ++i)
            log.trace("f.cpp", 1, function, nullptr, "%s %d", message.constData(), i);
    };
    std::thread first(writer, "alpha", alpha);
    std::thread second(writer, "beta", beta);
    first.join();
    second.join();

    const QRegularExpression whole("^\\[[^\\]]*\\]\\[0\\]\\[trace\\]\\[(alpha|beta)\\](a{300}|b{300}) (\\d+)\r$");
    int counts[2] = {0, 0};
    int nextIndex[2] = {0, 0};
    const QList<QByteArray> lines = console.text().split('\n');
    // Every line ends in LF, so 4000 lines split into 4001 pieces, the last one empty.
    QCOMPARE(lines.size(), 2 * linesPerThread + 1);
    for (int i = 0; i < 2 * linesPerThread; ++i) {
        const auto match = whole.match(QString::fromLatin1(lines[i]));
        QVERIFY2(match.hasMatch(), lines[i].constData());
        // The letter run must match the function name, and each thread's counter must rise by one,
        // so lines from one thread keep their order.
        const int who = match.captured(1) == "alpha" ? 0 : 1;
        QCOMPARE(match.captured(2).at(0), QChar(who == 0 ? 'a' : 'b'));
        QCOMPARE(match.captured(3).toInt(), nextIndex[who]);  // each thread's lines in its order
        ++nextIndex[who];
        ++counts[who];
    }
    QCOMPARE(counts[0], linesPerThread);
    QCOMPARE(counts[1], linesPerThread);
}

void TestVyxLog::globalLoggerAndMacros()
{
    VyxLog *log = VyxLog::instance();
    QCOMPARE(VyxLog::instance(), log);
    ConsoleCapture console;
    log->setConsoleStream(console.stream());
    log->setColor(false);
    log->setShowFile(true);
    log->setShowLine(true);
    const QByteArray outsideText = "100% %s %n";  // always an argument, never the format
    // __LINE__ + 1 is the line of the VYX_ERROR call, which the macro must report, so the two
    // lines must stay next to each other.
    const int line = __LINE__ + 1;
    VYX_ERROR("%s", outsideText.constData());
    // Info is below the default minimum, so the expected text holds only the error line.
    VYX_INFO("%s", "below the default minimum");
    // Points the shared logger back at stdout before the capture stream is closed at the end of
    // the test.
    log->setConsoleStream(stdout);

    // The macro supplies the source path, the line number and the function name, which appear in
    // the file, line and function fields.
    const QByteArray expected = "[error][tests/engine/base/tst_VyxLog.cpp][" + QByteArray::number(line)
                                + "][globalLoggerAndMacros]100% %s %n\r\n";
    QCOMPARE(console.text().mid(kTimePrefixBytes), expected);
}

QTEST_GUILESS_MAIN(TestVyxLog)
#include "tst_VyxLog.moc"
