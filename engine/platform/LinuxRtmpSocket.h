#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

struct sockaddr_in;

// The socket-level steps of the RTMP connection on Linux, kept apart so that the
// connection code reads the same on any system.
namespace LinuxRtmpSocket {

enum class ResolveResult { Resolved, NotFound, TimedOut, Cancelled };

// Resolves host to an IPv4 address (the RTMP library connects over IPv4 only).
// The system's resolver cannot be interrupted and may wait for a name server that
// never answers, so it runs on a helper thread of its own while this call polls
// `cancelled` and gives up after timeoutMs; a resolver left behind finishes alone.
ResolveResult resolveIPv4(const QByteArray &host, unsigned short port, sockaddr_in *address, QString *error,
                          const std::function<bool()> &cancelled, int timeoutMs);

// A new TCP socket for IPv4, not yet connected; -1 on failure.
int createTcp();

// Connects socket, blocking until the server answers or refuses, or until another
// thread shuts the socket down (which wakes a connect the server never answers).
// A connect that gets no answer ends after the socket's send time-out with
// EINPROGRESS in *errorNumber.
bool connectTo(int socket, const sockaddr_in &address, QString *error, int *errorNumber = nullptr);

// How long a receive may wait for the server before it fails.
void setReceiveTimeout(int socket, int seconds);

// Makes a send fail once the connection has taken no byte for `seconds`: a send
// blocked on a full buffer returns EAGAIN, and unacknowledged data that long ends
// the connection with ETIMEDOUT.
void setStallTimeout(int socket, int seconds);

// Bounds the bytes the kernel keeps unsent for the socket (TCP_NOTSENT_LOWAT): a
// send waits once that much is queued, so a slow link's backlog stays with the
// caller, who can drop pictures, instead of hiding in the kernel's buffers. What
// is in flight is not limited, so the throughput of long round trips is kept.
void limitUnsentBytes(int socket, int bytes);

// Keeps Nagle's algorithm on: the library switches it off right after connecting.
bool clearNoDelay(int socket);

// A second descriptor for the same socket, for abort() on another thread; -1 on failure.
int duplicate(int socket);

// Wakes a send or receive blocked on the socket from another thread. Only shuts it
// down: closing a descriptor another thread may still use frees its number for reuse.
void shutdownBoth(int socket);

void closeDescriptor(int socket);

// Makes sure the send buffer can hold at least minimumBytes: left to the kernel's
// autotuning when that may grow it so far, otherwise raised (the kernel keeps and
// reports twice the value asked for).
void raiseSendBuffer(int socket, int minimumBytes);

// The system's words for an error number, for log lines.
QString errorText(int errorNumber);

// Why a send on the connection failed, in words for the log: a stall names the
// time-out, anything else the system's words.
QString sendErrorText(int errorNumber, int stallTimeoutSeconds);

}  // namespace LinuxRtmpSocket
