#pragma once

#include <QByteArray>
#include <QString>

struct sockaddr_in;

// The socket-level steps of the RTMP connection on Linux, kept apart so that the
// connection code reads the same on any system.
namespace LinuxRtmpSocket {

// Resolves host to an IPv4 address (the RTMP library connects over IPv4 only).
bool resolveIPv4(const QByteArray &host, unsigned short port, sockaddr_in *address, QString *error);

// A new TCP socket for IPv4, not yet connected; -1 on failure.
int createTcp();

// Connects socket, blocking until the server answers or refuses, or until another
// thread shuts the socket down (which wakes a connect the server never answers).
bool connectTo(int socket, const sockaddr_in &address, QString *error);

// How long a receive may wait for the server before it fails.
void setReceiveTimeout(int socket, int seconds);

// Makes a send fail once the connection has taken no byte for `seconds`: a send
// blocked on a full buffer returns EAGAIN, and unacknowledged data that long ends
// the connection with ETIMEDOUT.
void setStallTimeout(int socket, int seconds);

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
