#pragma once

#include <QList>
#include <QtGlobal>

// What the kernel says about TCP sockets on a port of 127.0.0.1 (its table in
// /proc/net/tcp, and this process's descriptors), for tests that must wait until a
// peer or a client is in a given state.
namespace LoopbackTcp {

// A socket listens on the port.
bool listensOn(quint16 port);

// A connect to the port waits for the server's answer (SYN sent, none received).
bool connectPendingTo(quint16 port);

// Bytes that connections to the port have sent and the peer not yet acknowledged
// (the table's tx_queue), summed; 0 once the peer's side holds everything.
qint64 unacknowledgedBytesTo(quint16 port);

// The descriptors of this process whose peer is 127.0.0.1:port.
QList<int> ownSocketsConnectedTo(quint16 port);

}  // namespace LoopbackTcp
