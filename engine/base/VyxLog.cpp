/*
 * Formats every log line into one shared fixed buffer under m_lock, then sends it to the console
 * and, when enabled, to the log file. The five level calls drop a line below the minimum level
 * before any formatting. writeLine builds the prefix pieces and the message with appendPiece,
 * which never writes past the buffer. Whether the console is a terminal is decided when the stream
 * is set. setLogDir picks the file name, and setLogToFile(true) opens it.
 */
#include "VyxLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

namespace {
const char *const kEsc = "\x1b";
// The variable that lets a terminal show more (or less) than warnings and errors.
const char *const kConsoleLevelVariable = "OSTRO_LOG_CONSOLE";
}

int VyxLog::consoleLevelFromEnvironment()
{
    const char *wanted = std::getenv(kConsoleLevelVariable);
    if (wanted == nullptr || *wanted == '\0')
        return Warn;
    static const struct {
        const char *name;
        int level;
    } names[] = {{"all", Verbose}, {"verbose", Verbose}, {"info", Info}, {"trace", Trace},
                 {"warn", Warn},   {"error", Error}};
    // Names match regardless of case, so "WARN" and "warn" give the same level.
    for (const auto &entry : names) {
        if (strcasecmp(wanted, entry.name) == 0)
            return entry.level;
    }
    char *end = nullptr;
    const long number = std::strtol(wanted, &end, 10);
    // Only a whole decimal number counts: "4" gives Trace's value, while "4x" or "loud" fall back
    // to Warn.
    return (end != wanted && *end == '\0') ? int(number) : Warn;
}

VyxLog *VyxLog::instance()
{
    // Function-local static: thread-safe creation on first use, never destroyed.
    static VyxLog *const log = new VyxLog;
    return log;
}

VyxLog::VyxLog()
    : m_lineBuffer(new char[kLineBufferBytes])
{
    // The buffer starts empty. setConsoleStream fills m_consoleIsTerminal, which has no default of
    // its own.
    m_lineBuffer[0] = '\0';
    setConsoleStream(stdout);
}

void VyxLog::setConsoleStream(FILE *stream)
{
    m_console = stream;
    m_consoleIsTerminal = isatty(fileno(stream)) == 1;
}

VyxLog::~VyxLog()
{
    delete m_file;
    delete[] m_lineBuffer;
}

const char *VyxLog::levelName(int level)
{
    // Indexed by level minus one, so Verbose 1, Info 2, Trace 4, Warn 8 and Error 15 each land on
    // their own name; every other slot reads "default".
    static const char *const names[15] = {
        "verbose", "info", "default", "trace", "default", "default", "default", "warn",
        "default", "default", "default", "default", "default", "default", "error"};
    if (level < 1 || level > 15)
        return "default";
    return names[level - 1];
}

// The minimum level is an atomic read taken without the lock, so a filtered call costs no
// formatting and no mutex.
#define VYX_LEVEL_BODY(levelValue)                                          \
    if (m_minimumLevel.load() > (levelValue))                               \
        return;                                                             \
    va_list args;                                                           \
    va_start(args, format);                                                 \
    writeLine((levelValue), file, line, function, tag, format, args);      \
    va_end(args);

void VyxLog::verbose(const char *file, uint16_t line, const char *function, const char *tag, const char *format, ...)
{
    VYX_LEVEL_BODY(Verbose)
}

void VyxLog::info(const char *file, uint16_t line, const char *function, const char *tag, const char *format, ...)
{
    VYX_LEVEL_BODY(Info)
}

void VyxLog::trace(const char *file, uint16_t line, const char *function, const char *tag, const char *format, ...)
{
    VYX_LEVEL_BODY(Trace)
}

void VyxLog::warn(const char *file, uint16_t line, const char *function, const char *tag, const char *format, ...)
{
    VYX_LEVEL_BODY(Warn)
}

void VyxLog::error(const char *file, uint16_t line, const char *function, const char *tag, const char *format, ...)
{
    VYX_LEVEL_BODY(Error)
}

#undef VYX_LEVEL_BODY

void VyxLog::appendPieceV(int &position, const char *format, va_list args)
{
    const int capacity = m_bufferSize - position;  // always >= 1: the zero's place
    if (capacity <= 1)
        return;
    const int wanted = vsnprintf(m_lineBuffer + position, static_cast<size_t>(capacity), format, args);
    if (wanted < 0) {
        m_lineBuffer[position] = '\0';  // drop whatever the failed piece left behind
        return;
    }
    // vsnprintf reports what it would have written: clamp to what the buffer kept.
    position += std::min(wanted, capacity - 1);
}

void VyxLog::appendPiece(int &position, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    appendPieceV(position, format, args);
    va_end(args);
}

void VyxLog::writeLine(int level, const char *file, uint16_t line, const char *function,
                       const char *tag, const char *format, va_list args)
{
    // The buffer is shared by every thread, so the lock covers the whole build and both outputs.
    QMutexLocker locker(&m_lock);
    const char *name = levelName(level);
    const QByteArray timeText = QDateTime::currentDateTime()
                                    .toString(QString::fromUtf8(m_timeFormat.data(), m_timeFormat.size()))
                                    .toUtf8();
    int position = 0;
    m_lineBuffer[0] = '\0';
    appendPiece(position, "[%s][%d]", timeText.constData(), 0);
    appendPiece(position, "[%s]", name);
    if (m_showFile)
        appendPiece(position, "[%s]", file ? file : "");
    if (m_showLine)
        appendPiece(position, "[%d]", static_cast<int>(line));
    if (m_showFunction)
        appendPiece(position, "[%s]", function ? function : "");
    if (tag != nullptr)
        appendPiece(position, "[%s]", tag);
    appendPieceV(position, format ? format : "", args);
    appendPiece(position, "%s", "\r\n");

    if (m_toConsole && consoleShows(level))
        printToConsole(level);
    // The file gets every line that passed the minimum level, whatever the console filter decided,
    // and each line is flushed at once.
    if (m_toFile && m_file != nullptr && m_file->isOpen()) {
        m_file->write(m_lineBuffer, position);
        m_file->flush();
    }
    // Flushed even when the console filter hid the line. Standard output is flushed too when the
    // console points elsewhere.
    fflush(m_console);
    if (m_console != stdout)
        fflush(stdout);
}

// A person at a terminal sees warnings and errors; whatever collects the output
// (a pipe, a file, a test) gets every line.
bool VyxLog::consoleShows(int level) const
{
    // With the console level at Warn (8), an Info line (2) is hidden on a terminal but written
    // when output is piped.
    return level >= m_consoleLevel || !m_consoleIsTerminal;
}

void VyxLog::printToConsole(int level)
{
    if (!m_color) {
        fprintf(m_console, "%s", m_lineBuffer);
        return;
    }
    // Verbose, Info and Trace print after a colour reset. Warnings are wrapped in the ANSI yellow
    // code and errors in red, each followed by a reset.
    if (level <= Trace)
        fprintf(m_console, "%s[0m%s", kEsc, m_lineBuffer);
    else if (level == Warn)
        fprintf(m_console, "%s[33m%s%s[0m", kEsc, m_lineBuffer, kEsc);
    else if (level == Error)
        fprintf(m_console, "%s[31m%s%s[0m", kEsc, m_lineBuffer, kEsc);
}

void VyxLog::setLogDir(const QString &directory)
{
    QDir().mkpath(directory);
    // The name is the current month, day, hour, minute and second. The path is only stored here;
    // the file opens at the next setLogToFile(true).
    m_filePath = directory + "/" + QDateTime::currentDateTime().toString("MM-dd-hh-mm-ss") + ".txt";
}

void VyxLog::setLogToFile(bool on)
{
    m_toFile = on;
    // Turning the file off only stops the writes. The open file stays until it is replaced or the
    // logger is destroyed.
    if (!on)
        return;
    // Each enabling replaces any earlier file with a fresh one at the current path, opened
    // write-only.
    delete m_file;
    m_file = new QFile(m_filePath);
    m_file->open(QIODevice::WriteOnly);  // a failed open is not reported; lines still reach the console
}
