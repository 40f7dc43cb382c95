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

// The descriptors of this process whose peer is 127.0.0.1:port.
QList<int> ownSocketsConnectedTo(quint16 port);

}  // namespace LoopbackTcp
