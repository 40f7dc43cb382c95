/*
 * Wraps the Linux socket calls the RTMP connection needs. Name resolution runs on a detached
 * helper thread. TCP sockets are created and connected here, and time-outs and buffer limits are
 * set through setsockopt. Descriptors can be duplicated and shut down so another thread can abort,
 * and error numbers are turned into words for log lines. The resolver and the waiting caller share
 * one Resolution through a shared_ptr, so whichever finishes last frees it. Among the option
 * setters, only clearNoDelay reports whether its option took.
 */
#include "LinuxRtmpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace LinuxRtmpSocket {

namespace {

// What the resolver thread hands back; shared with it, since it may outlive the wait.
struct Resolution
{
    // Guards every field below: the resolver writes them under it and the waiting caller reads
    // them under it.
    std::mutex lock;
    // Signalled once, when done turns true, so the caller wakes before its poll interval ends.
    std::condition_variable finished;
    bool done = false;
    // getaddrinfo's result code; 0 means address holds the first IPv4 answer.
    int status = 0;
    sockaddr_in address{};
};

const int kResolvePollMs = 50;   // how quickly a cancel is seen while the resolver waits
const char kResolverThreadName[] = "rtmp-resolve";

void resolveInto(const std::shared_ptr<Resolution> &resolution, const QByteArray &host)
{
    pthread_setname_np(pthread_self(), kResolverThreadName);
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    // Blocks with no time-out of its own. The hints restrict answers to IPv4 stream addresses.
    int status = getaddrinfo(host.constData(), nullptr, &hints, &found);
    // A success with no entries is turned into not-found, so status 0 always comes with an address
    // to copy.
    if (status == 0 && found == nullptr)
        status = EAI_NONAME;
    std::lock_guard<std::mutex> locker(resolution->lock);
    resolution->status = status;
    // Only the first answer is kept; the caller sets its port later.
    if (status == 0)
        std::memcpy(&resolution->address, found->ai_addr, sizeof(sockaddr_in));
    if (found != nullptr)
        freeaddrinfo(found);
    // done is set and notified under the lock, so the caller cannot check done and then miss the
    // wake-up.
    resolution->done = true;
    resolution->finished.notify_all();
}

}  // namespace

ResolveResult resolveIPv4(const QByteArray &host, unsigned short port, sockaddr_in *address, QString *error,
                          const std::function<bool()> &cancelled, int timeoutMs)
{
    // Shared with the helper. If this call returns early, the helper still writes into a live
    // object, which is freed when the last owner lets go.
    auto resolution = std::make_shared<Resolution>();
    // Detached: nothing joins the resolver, so a hung lookup never blocks this call.
    std::thread(resolveInto, resolution, host).detach();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The lock is held except inside wait_for, which releases it while sleeping so the helper can
    // publish its result.
    std::unique_lock<std::mutex> locker(resolution->lock);
    while (!resolution->done) {
        // Checked before the deadline: if a cancel and an expired deadline are seen in the same
        // round, the result is Cancelled.
        if (cancelled && cancelled())
            return ResolveResult::Cancelled;
        if (std::chrono::steady_clock::now() >= deadline) {
            if (error != nullptr)
                *error = QStringLiteral("no answer from the name server within %1 s").arg(timeoutMs / 1000);
            return ResolveResult::TimedOut;
        }
        // Wakes on notify or after 50 ms; a spurious wake-up just reruns the checks.
        resolution->finished.wait_for(locker, std::chrono::milliseconds(kResolvePollMs));
    }
    if (resolution->status != 0) {
        if (error != nullptr)
            *error = QString::fromUtf8(gai_strerror(resolution->status));
        // *address is left untouched on every result except Resolved.
        return ResolveResult::NotFound;
    }
    *address = resolution->address;
    // getaddrinfo was given no service, so the port is written here, converted to network byte
    // order.
    address->sin_port = htons(port);
    return ResolveResult::Resolved;
}

int createTcp()
{
    // SOCK_CLOEXEC keeps the descriptor out of any program this process executes.
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}

bool connectTo(int socket, const sockaddr_in &address, QString *error, int *errorNumber)
{
    if (connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0)
        return true;
    // errno is saved at once, before building strings can change it.
    const int failure = errno;
    if (error != nullptr)
        *error = failure == EINPROGRESS ? QStringLiteral("no answer") : errorText(failure);
    if (errorNumber != nullptr)
        *errorNumber = failure;
    return false;
}

void setReceiveTimeout(int socket, int seconds)
{
    timeval timeout;
    // SO_RCVTIMEO makes a blocking receive fail with EAGAIN after this long without data; the
    // setsockopt result is not checked.
    timeout.tv_sec = seconds;
    timeout.tv_usec = 0;
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
}

void setStallTimeout(int socket, int seconds)
{
    timeval timeout;
    timeout.tv_sec = seconds;
    timeout.tv_usec = 0;
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    // TCP_USER_TIMEOUT takes milliseconds, so 10 s becomes 10000.
    const unsigned int milliseconds = static_cast<unsigned int>(seconds) * 1000u;
    setsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &milliseconds, sizeof(milliseconds));
}

void limitUnsentBytes(int socket, int bytes)
{
    setsockopt(socket, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &bytes, sizeof(bytes));
}

bool clearNoDelay(int socket)
{
    const int off = 0;
    // Sets TCP_NODELAY to 0, which turns Nagle's algorithm back on; returns true when the kernel
    // accepted it.
    return setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &off, sizeof(off)) == 0;
}

int duplicate(int socket)
{
    // F_DUPFD_CLOEXEC takes the lowest free number from 0 up and sets close-on-exec. A negative
    // socket yields -1 without a system call.
    return socket < 0 ? -1 : fcntl(socket, F_DUPFD_CLOEXEC, 0);
}

void shutdownBoth(int socket)
{
    // Shuts the socket down without closing it: the descriptor number stays owned, and calls
    // blocked on any descriptor of the socket return.
    if (socket >= 0)
        shutdown(socket, SHUT_RDWR);
}

void closeDescriptor(int socket)
{
    if (socket >= 0)
        close(socket);
}

namespace {

// The largest send buffer the kernel's autotuning may grow a socket to (the third
// field of tcp_wmem); 0 when it cannot be read.
int autotunedSendBufferMaxBytes()
{
    // Read on every call, so the next socket sees a changed sysctl.
    FILE *file = std::fopen("/proc/sys/net/ipv4/tcp_wmem", "r");
    if (file == nullptr)
        return 0;
    int minimum = 0, initial = 0, maximum = 0;
    const int fields = std::fscanf(file, "%d %d %d", &minimum, &initial, &maximum);
    std::fclose(file);
    // A file that does not hold three integers counts as unknown, and raiseSendBuffer then pins
    // the buffer.
    return fields == 3 ? maximum : 0;
}

}  // namespace

void raiseSendBuffer(int socket, int minimumBytes)
{
    // Setting SO_SNDBUF switches the kernel's autotuning off for the socket and
    // pins the buffer; when autotuning may grow it beyond the minimum anyway,
    // pinning it would only cap the throughput on long round trips.
    if (autotunedSendBufferMaxBytes() >= minimumBytes)
        return;
    // Example: with tcp_wmem "4096 16384 4194304" and a 1 MiB minimum, the function returns above;
    // with a 6 MiB minimum it reads the current size and raises it if smaller.
    int bytes = 0;
    socklen_t length = sizeof(bytes);
    if (getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, &length) != 0)
        return;
    // The reported size is already the doubled value the kernel keeps, so a socket reporting at
    // least minimumBytes is left alone.
    if (bytes < minimumBytes)
        setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &minimumBytes, sizeof(minimumBytes));
}

QString errorText(int errorNumber)
{
    // strerror's text is in the locale's encoding, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString sendErrorText(int errorNumber, int stallTimeoutSeconds)
{
    // EAGAIN comes from SO_SNDTIMEO expiring and ETIMEDOUT from TCP_USER_TIMEOUT, both set by
    // setStallTimeout. For example, EAGAIN with 10 gives "the server took no data for 10 s (...)".
    if (errorNumber == EAGAIN || errorNumber == ETIMEDOUT)   // EWOULDBLOCK is EAGAIN on Linux
        return QStringLiteral("the server took no data for %1 s (%2)")
            .arg(stallTimeoutSeconds)
            .arg(errorText(errorNumber));
    return errorText(errorNumber);
}

}  // namespace LinuxRtmpSocket
