// Crash reports on Linux: everything the handler needs is prepared when it is
// installed, so the handler itself makes only async-signal-safe calls (open,
// write, read, mkdir, backtrace_symbols_fd after a warm-up call of backtrace).

#include "CrashHandler.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Frames of the backtrace: enough to reach main from deep inside the web engine.
const int kMaxFrames = 64;
// The handler's own stack, so a stack overflow can still be reported.
const size_t kAltStackBytes = 64 * 1024;
const mode_t kPrivateFileMode = 0600;
const mode_t kPrivateFolderMode = 0700;

char g_dumpFolder[PATH_MAX];
char g_dumpPath[PATH_MAX];
alignas(16) char g_altStack[kAltStackBytes];

void writeText(int fd, const char *text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

void writeNumber(int fd, unsigned long value, int base)
{
    char digits[32];
    int i = sizeof digits;
    digits[--i] = '\0';
    do {
        digits[--i] = "0123456789abcdef"[value % unsigned(base)];
        value /= unsigned(base);
    } while (value != 0 && i > 0);
    writeText(fd, digits + i);
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

void copyMemoryMap(int fd)
{
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(maps, buffer, sizeof buffer)) > 0) {
        if (::write(fd, buffer, size_t(n)) != n)
            break;
    }
    ::close(maps);
}

void writeReport(int signal, const siginfo_t *info)
{
    ::mkdir(g_dumpFolder, kPrivateFolderMode);
    const int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
    if (fd < 0)
        return;
    ::fchmod(fd, kPrivateFileMode);  // an older report may have had another mode
    writeText(fd, "signal ");
    writeNumber(fd, unsigned(signal), 10);
    writeText(fd, " (");
    writeText(fd, signalName(signal));
    writeText(fd, ")\naddress 0x");
    writeNumber(fd, reinterpret_cast<unsigned long>(info ? info->si_addr : nullptr), 16);
    writeText(fd, "\nbacktrace:\n");
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
    writeText(fd, "memory map:\n");
    copyMemoryMap(fd);
    ::close(fd);
}

void onFatalSignal(int signal, siginfo_t *info, void *)
{
    writeReport(signal, info);
    // The handler was installed with SA_RESETHAND: the disposition is the default
    // again, so raising the signal ends the process with its usual status.
    ::raise(signal);
}

bool prepareDumpPath()
{
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return false;
    exe[n] = '\0';
    const char *slash = std::strrchr(exe, '/');
    if (!slash)
        return false;
    const size_t folderLength = size_t(slash - exe);
    char name[NAME_MAX + 1];
    std::strncpy(name, slash + 1, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    if (char *dot = std::strrchr(name, '.'))
        *dot = '\0';
    const int written = std::snprintf(g_dumpFolder, sizeof g_dumpFolder, "%.*s/dmp", int(folderLength), exe);
    if (written <= 0 || size_t(written) >= sizeof g_dumpFolder)
        return false;
    const int full = std::snprintf(g_dumpPath, sizeof g_dumpPath, "%s/%s.dmp", g_dumpFolder, name);
    return full > 0 && size_t(full) < sizeof g_dumpPath;
}

}  // namespace

const char *crashReportPath()
{
    return g_dumpPath;
}

void installCrashHandler()
{
    if (!prepareDumpPath())
        return;
    // The first call of backtrace loads the unwinder; do it now, not in the handler.
    void *warmUp[1];
    backtrace(warmUp, 1);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
}
