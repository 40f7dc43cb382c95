#pragma once

#include "MString.h"

#include <QMutex>
#include <QString>
#include <atomic>
#include <cstdarg>
#include <cstdint>

class QFile;

// The capturer's one process-wide logger. A line is
//   [MM-dd hh:mm:ss][0][level][file][line][function][tag]message CR LF
// with file, line and function each switchable, the tag present whenever the tag
// pointer is not null, and at most 4095 bytes in all.
// A terminal shows only lines at the console level and above (warnings and errors
// unless OSTRO_LOG_CONSOLE names another level); a console that is a pipe or a
// file, and the log file, keep every line the minimum level lets through.
// Outside text (server replies, file names, URLs) must be an argument of "%s",
// never the format; the format attribute lets the compiler check every caller.
class VyxLog
{
public:
    enum Level { Verbose = 1, Info = 2, Trace = 4, Warn = 8, Error = 15 };

    // The process-wide logger, made on first use so that no static initialiser
    // can log before it exists. Never destroyed.
    static VyxLog *instance();

    VyxLog();
    // The global logger is never destroyed; separate instances (tests) free their
    // buffer and close their file.
    virtual ~VyxLog();
    VyxLog(const VyxLog &) = delete;
    VyxLog &operator=(const VyxLog &) = delete;

    virtual void verbose(const char *file, uint16_t line, const char *function, const char *tag,
                         const char *format, ...) __attribute__((format(printf, 6, 7)));
    virtual void info(const char *file, uint16_t line, const char *function, const char *tag,
                      const char *format, ...) __attribute__((format(printf, 6, 7)));
    virtual void trace(const char *file, uint16_t line, const char *function, const char *tag,
                       const char *format, ...) __attribute__((format(printf, 6, 7)));
    virtual void warn(const char *file, uint16_t line, const char *function, const char *tag,
                      const char *format, ...) __attribute__((format(printf, 6, 7)));
    virtual void error(const char *file, uint16_t line, const char *function, const char *tag,
                       const char *format, ...) __attribute__((format(printf, 6, 7)));

    void setLevel(int level) { m_minimumLevel = level; }
    int level() const { return m_minimumLevel; }
    void setLogToConsole(bool on) { m_toConsole = on; }
    // The lowest level a terminal shows; lines below it still reach the log file.
    void setConsoleLevel(int level) { m_consoleLevel = level; }
    int consoleLevel() const { return m_consoleLevel; }
    // The console level OSTRO_LOG_CONSOLE asks for ("verbose", "info", "trace",
    // "warn", "error", "all" or a number), else warnings and errors.
    static int consoleLevelFromEnvironment();
    void setLogToFile(bool on);
    void setShowFile(bool on) { m_showFile = on; }
    void setShowLine(bool on) { m_showLine = on; }
    void setShowFunction(bool on) { m_showFunction = on; }
    void setColor(bool on) { m_color = on; }
    void setTimeFormat(const MString &format) { m_timeFormat = format; }
    void setLogDir(const QString &directory);
    QString logFilePath() const { return m_filePath; }

    // The common body of the five level operations.
    void writeLine(int level, const char *file, uint16_t line, const char *function,
                   const char *tag, const char *format, va_list args);

    // Where console lines go; standard output unless a test redirects it.
    void setConsoleStream(FILE *stream);

private:
    static const char *levelName(int level);
    void appendPiece(int &position, const char *format, ...) __attribute__((format(printf, 3, 4)));
    void appendPieceV(int &position, const char *format, va_list args);
    void printToConsole(int level);
    bool consoleShows(int level) const;

    std::atomic<int> m_minimumLevel{Trace};
    int m_consoleLevel = consoleLevelFromEnvironment();
    bool m_toConsole = true;
    bool m_toFile = false;
    bool m_showFile = false;
    bool m_showLine = false;
    bool m_showFunction = true;
    bool m_color = true;
    QFile *m_file = nullptr;
    static constexpr uint16_t kLineBufferBytes = 4096;  // one line, terminating zero included
    char *m_lineBuffer;
    uint16_t m_bufferSize = kLineBufferBytes;
    MString m_timeFormat{"MM-dd hh:mm:ss"};
    QString m_filePath;
    FILE *m_console = stdout;
    bool m_consoleIsTerminal;  // looked up once per stream, not per line
    QMutex m_lock;  // held for one whole line; innermost lock of the process
};

// Call sites pass their path relative to the source root, the line and the function.
#ifndef OSTRO_SOURCE_ROOT_LEN
#define OSTRO_SOURCE_ROOT_LEN 0
#endif
// A file outside the source root (a generated one) keeps its whole path rather than
// being cut past its end.
#define VYX_SOURCE_FILE \
    (sizeof(__FILE__) > (OSTRO_SOURCE_ROOT_LEN) ? &__FILE__[OSTRO_SOURCE_ROOT_LEN] : __FILE__)

#define VYX_VERBOSE(...) VyxLog::instance()->verbose(VYX_SOURCE_FILE, __LINE__, __func__, nullptr, __VA_ARGS__)
#define VYX_INFO(...) VyxLog::instance()->info(VYX_SOURCE_FILE, __LINE__, __func__, nullptr, __VA_ARGS__)
#define VYX_TRACE(...) VyxLog::instance()->trace(VYX_SOURCE_FILE, __LINE__, __func__, nullptr, __VA_ARGS__)
#define VYX_WARN(...) VyxLog::instance()->warn(VYX_SOURCE_FILE, __LINE__, __func__, nullptr, __VA_ARGS__)
#define VYX_ERROR(...) VyxLog::instance()->error(VYX_SOURCE_FILE, __LINE__, __func__, nullptr, __VA_ARGS__)
