// Capturer start on POSIX systems: posix_spawn from an argument vector, standard
// input a pipe that carries the password line, a session of its own, and a
// reaper thread per child so that no zombie stays behind.

#include "CapturerStart.h"

#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// Signals whose disposition the child gets back as the default, whatever the
// launcher set (it ignores SIGPIPE, and ignored signals survive exec).
const int kSignalsToDefault[] = {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT};

class Pipe
{
public:
    Pipe()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            readEnd = fds[0];
            writeEnd = fds[1];
        }
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    bool valid() const { return readEnd >= 0; }
    void closeRead()
    {
        if (readEnd >= 0)
            ::close(readEnd);
        readEnd = -1;
    }
    void closeWrite()
    {
        if (writeEnd >= 0)
            ::close(writeEnd);
        writeEnd = -1;
    }
    int readEnd = -1;
    int writeEnd = -1;
};

class SpawnSetup
{
public:
    SpawnSetup(int stdinFd)
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
        // Everything above standard error stays with the launcher: its sockets,
        // the cookie file, the web engine's descriptors.
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : kSignalsToDefault)
            sigaddset(&defaults, signal);
        sigset_t noneBlocked;
        sigemptyset(&noneBlocked);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &noneBlocked);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// Writes what the pipe takes without blocking: a child that does not read its
// input must never hang the launcher's window.
bool writePasswordLine(int fd, const QString &password)
{
    const QByteArray line = password.toUtf8() + '\n';
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + written, size_t(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

void reapInBackground(pid_t pid)
{
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

bool LaunchProcess(const QString &program, const QStringList &arguments, const QString &password,
                   pid_t *processId)
{
    const QByteArray programPath = program.toLocal8Bit();
    std::vector<QByteArray> encoded{programPath};
    for (const QString &argument : arguments)
        encoded.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &value : encoded)
        argv.push_back(value.data());
    argv.push_back(nullptr);

    Pipe input;
    if (!input.valid()) {
        qWarning("Cannot create the capturer's input pipe: %s", std::strerror(errno));
        return false;
    }
    pid_t pid = -1;
    int result;
    {
        SpawnSetup setup(input.readEnd);
        result = posix_spawn(&pid, programPath.constData(), &setup.actions, &setup.attributes, argv.data(), environ);
    }
    if (result != 0) {
        qWarning("Cannot start the capturer %s: %s", programPath.constData(), std::strerror(result));
        return false;
    }
    reapInBackground(pid);
    input.closeRead();
    if (!writePasswordLine(input.writeEnd, password))
        qWarning("The capturer did not take its whole input line");
    input.closeWrite();
    if (processId)
        *processId = pid;
    return true;
}
