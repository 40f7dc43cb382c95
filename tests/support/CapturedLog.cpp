/*
 * Sends VyxLog's console output to an anonymous temporary file and sets the given minimum level
 * while the object lives. The destructor restores stdout and the previous level. If tmpfile fails,
 * output stays on stdout and text returns empty.
 */
#include "CapturedLog.h"

#include "VyxLog.h"

CapturedLog::CapturedLog(int minimumLevel)
    : m_file(tmpfile())
    , m_previousLevel(VyxLog::instance()->level())
{
    VyxLog::instance()->setConsoleStream(m_file ? m_file : stdout);
    VyxLog::instance()->setLevel(minimumLevel);
}

CapturedLog::~CapturedLog()
{
    VyxLog::instance()->setConsoleStream(stdout);
    VyxLog::instance()->setLevel(m_previousLevel);
    if (m_file)
        fclose(m_file);
}

QByteArray CapturedLog::text() const
{
    if (!m_file)
        return QByteArray();
    fflush(m_file);
    const long end = ftell(m_file);
    QByteArray bytes(int(end > 0 ? end : 0), '\0');
    rewind(m_file);
    const size_t got = fread(bytes.data(), 1, size_t(bytes.size()), m_file);
    fseek(m_file, 0, SEEK_END);
    bytes.resize(int(got));
    return bytes;
}
