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
#include <unistd.h>

namespace LinuxRtmpSocket {

bool resolveIPv4(const QByteArray &host, unsigned short port, sockaddr_in *address, QString *error)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int status = getaddrinfo(host.constData(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        if (error != nullptr)
            *error = QString::fromUtf8(gai_strerror(status));
        return false;
    }
    std::memcpy(address, found->ai_addr, sizeof(sockaddr_in));
    address->sin_port = htons(port);
    freeaddrinfo(found);
    return true;
}

int createTcp()
{
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}

bool connectTo(int socket, const sockaddr_in &address, QString *error)
{
    if (connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0)
        return true;
    if (error != nullptr)
        *error = errorText(errno);
    return false;
}

void setReceiveTimeout(int socket, int seconds)
{
    timeval timeout;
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
    const unsigned int milliseconds = static_cast<unsigned int>(seconds) * 1000u;
    setsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &milliseconds, sizeof(milliseconds));
}

bool clearNoDelay(int socket)
{
    const int off = 0;
    return setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &off, sizeof(off)) == 0;
}

int duplicate(int socket)
{
    return socket < 0 ? -1 : fcntl(socket, F_DUPFD_CLOEXEC, 0);
}

void shutdownBoth(int socket)
{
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
    FILE *file = std::fopen("/proc/sys/net/ipv4/tcp_wmem", "r");
    if (file == nullptr)
        return 0;
    int minimum = 0, initial = 0, maximum = 0;
    const int fields = std::fscanf(file, "%d %d %d", &minimum, &initial, &maximum);
    std::fclose(file);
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
    int bytes = 0;
    socklen_t length = sizeof(bytes);
    if (getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, &length) != 0)
        return;
    if (bytes < minimumBytes)
        setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &minimumBytes, sizeof(minimumBytes));
}

QString errorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString sendErrorText(int errorNumber, int stallTimeoutSeconds)
{
    if (errorNumber == EAGAIN || errorNumber == ETIMEDOUT)   // EWOULDBLOCK is EAGAIN on Linux
        return QStringLiteral("the server took no data for %1 s (%2)")
            .arg(stallTimeoutSeconds)
            .arg(errorText(errorNumber));
    return errorText(errorNumber);
}

}  // namespace LinuxRtmpSocket
