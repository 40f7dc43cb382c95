#include "LoopbackTcp.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

const int kLocalAddressField = 1;
const int kRemoteAddressField = 2;
const int kStateField = 3;
const int kQueuesField = 4;   // "tx_queue:rx_queue", hexadecimal
const char kStateSynSent[] = "02";
const char kStateListen[] = "0A";

// The table's rows, each split into its fields.
QList<QList<QByteArray>> tableRows()
{
    QList<QList<QByteArray>> rows;
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return rows;
    // simplified() trims the leading spaces and collapses runs of blanks, so the fields split on
    // single spaces. The header line and the empty last line become rows too; the size checks and
    // value matches pass over them.
    for (const QByteArray &line : table.readAll().split('\n'))
        rows << line.simplified().split(' ');
    return rows;
}

QByteArray loopbackAddress(quint16 port)
{
    // The port becomes four upper-case hex digits, as the kernel writes it; for example, port 1935
    // gives 0100007F:078F.
    return QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper().toLatin1();
}

// True when a row of the table has 127.0.0.1:port in the given address field and
// the given state (hexadecimal, as the kernel writes it).
bool hasRow(quint16 port, int addressField, const char *state)
{
    const QByteArray wanted = loopbackAddress(port);
    for (const QList<QByteArray> &fields : tableRows()) {
        if (fields.size() > kStateField && fields[addressField] == wanted && fields[kStateField] == state)
            return true;
    }
    return false;
}

}  // namespace

namespace LoopbackTcp {

bool listensOn(quint16 port)
{
    return hasRow(port, kLocalAddressField, kStateListen);
}

bool connectPendingTo(quint16 port)
{
    return hasRow(port, kRemoteAddressField, kStateSynSent);
}

qint64 unacknowledgedBytesTo(quint16 port)
{
    const QByteArray wanted = loopbackAddress(port);
    qint64 bytes = 0;
    for (const QList<QByteArray> &fields : tableRows()) {
        if (fields.size() > kQueuesField && fields[kRemoteAddressField] == wanted)
            bytes += fields[kQueuesField].split(':').first().toLongLong(nullptr, 16);
    }
    return bytes;
}

QList<int> ownSocketsConnectedTo(quint16 port)
{
    QList<int> found;
    for (const QString &entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        const int fd = entry.toInt();
        sockaddr_in peer;
        socklen_t length = sizeof(peer);
        // Descriptors that are not sockets, or sockets without a peer, make getpeername fail and
        // are skipped. Only the IPv4 peer's port is compared.
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) == 0 && peer.sin_family == AF_INET
            && ntohs(peer.sin_port) == port)
            found << fd;
    }
    return found;
}

}  // namespace LoopbackTcp
