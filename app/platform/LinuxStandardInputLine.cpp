// Reads the password line the launcher writes to standard input on Linux, with terminal echo off.
#include "StandardInputLine.h"

#include <QByteArray>

#include <cerrno>
#include <termios.h>
#include <unistd.h>

namespace {

// Turns terminal echo off for its lifetime when the descriptor is a terminal, so a
// password typed by hand is not shown.
class EchoOffGuard
{
public:
    explicit EchoOffGuard(int fileDescriptor)
        : m_fd(fileDescriptor)
    {
        if (::isatty(m_fd) != 1 || ::tcgetattr(m_fd, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        m_active = ::tcsetattr(m_fd, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOffGuard()
    {
        if (m_active)
            ::tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    EchoOffGuard(const EchoOffGuard &) = delete;
    EchoOffGuard &operator=(const EchoOffGuard &) = delete;

private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};

} // namespace

QString readStandardInputLine(int fileDescriptor)
{
    EchoOffGuard echoOff(fileDescriptor);
    QByteArray line;
    bool lineFeedSeen = false;
    for (;;) {
        char byte = 0;
        const ssize_t got = ::read(fileDescriptor, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1)
            break;   // end of input, or an error such as a closed descriptor
        if (byte == '\n') {
            lineFeedSeen = true;
            break;
        }
        line.append(byte);
    }
    if (lineFeedSeen && line.endsWith('\r'))
        line.chop(1);
    const QString text = QString::fromUtf8(line);
    line.fill('\0');   // the bytes held a password
    return text;
}
