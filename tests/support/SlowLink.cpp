#include "SlowLink.h"

#include "TestEnvironment.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

const int kCommandTimeoutMs = 10000;
const int kPollMs = 100;
const int kCopyBytes = 64 * 1024;
// The token bucket: a small burst and a short queue, so the shaped link behaves
// like a slow uplink, not a deep buffer.
const int kBurstBytes = 16 * 1024;
const int kLatencyMs = 200;

// Example: a rate of 512 gives "root tbf rate 512kbit burst 16384 latency 200ms", which callers
// split on spaces into tc arguments.
QString shapeArguments(int rateKbit)
{
    return QStringLiteral("root tbf rate %1kbit burst %2 latency %3ms").arg(rateKbit).arg(kBurstBytes).arg(kLatencyMs);
}

// Copies what one side has ready to the other; false when either side is done.
bool copyOnce(int from, int to, char *buffer)
{
    // A non-blocking read: a return of 0 means the peer closed the connection, and EAGAIN means
    // nothing is ready yet, so the relay keeps going.
    const ssize_t got = recv(from, buffer, kCopyBytes, MSG_DONTWAIT);
    if (got == 0)
        return false;
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK;
    // A blocking send repeated until every byte has gone. MSG_NOSIGNAL turns a closed peer into an
    // error instead of SIGPIPE.
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t put = send(to, buffer + sent, static_cast<size_t>(got - sent), MSG_NOSIGNAL);
        if (put <= 0)
            return false;
        sent += put;
    }
    return true;
}

}  // namespace

SlowLink::SlowLink(quint16 serverPort, int rateKbit)
    : m_serverPort(serverPort), m_rateKbit(rateKbit)
{
    const qint64 pid = QCoreApplication::applicationPid();
    const int subnet = static_cast<int>(pid % 250) + 1;
    m_namespace = QStringLiteral("ostro-slow-%1").arg(pid);
    m_nearDevice = QStringLiteral("osl%1h").arg(pid % 100000);
    m_farDevice = QStringLiteral("osl%1n").arg(pid % 100000);
    m_nearAddress = QStringLiteral("10.213.%1.1").arg(subnet);
    m_farAddress = QStringLiteral("10.213.%1.2").arg(subnet);
}

SlowLink::~SlowLink()
{
    tearDown();
}

bool SlowLink::command(const QStringList &arguments, QString *why)
{
    // The first element is the program; the rest are its arguments.
    const QString program = arguments.first();
    const auto result = TestEnvironment::run(program, arguments.mid(1), kCommandTimeoutMs);
    if (result.exitCode == 0)
        return true;
    // why is optional; on failure it gets the command line and the command's stderr.
    if (why != nullptr)
        *why = arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") + QString::fromUtf8(result.standardError);
    return false;
}

bool SlowLink::start(QString *why)
{
    const QString ns = m_namespace;
    // m_made is set only once the namespace exists, so tearDown deletes only what was made. A
    // later failed step leaves its cleanup to the destructor.
    m_made = command({QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("add"), ns}, why);
    if (!m_made)
        return false;
    // The order matters. The pair is made here, then its far end is moved into the namespace. Each
    // end then gets an address of the same /30 and is brought up, and the namespace's loopback
    // comes up too. Last, tbf on the near end shapes what leaves this namespace toward the far
    // end.
    const QList<QStringList> steps = {
        {QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("add"), m_nearDevice, QStringLiteral("type"),
         QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), m_farDevice},
        {QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"), m_farDevice, QStringLiteral("netns"), ns},
        {QStringLiteral("ip"), QStringLiteral("addr"), QStringLiteral("add"), m_nearAddress + QStringLiteral("/30"),
         QStringLiteral("dev"), m_nearDevice},
        {QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"), m_nearDevice, QStringLiteral("up")},
        {QStringLiteral("ip"), QStringLiteral("-n"), ns, QStringLiteral("addr"), QStringLiteral("add"),
         m_farAddress + QStringLiteral("/30"), QStringLiteral("dev"), m_farDevice},
        {QStringLiteral("ip"), QStringLiteral("-n"), ns, QStringLiteral("link"), QStringLiteral("set"), m_farDevice,
         QStringLiteral("up")},
        {QStringLiteral("ip"), QStringLiteral("-n"), ns, QStringLiteral("link"), QStringLiteral("set"),
         QStringLiteral("lo"), QStringLiteral("up")},
        QStringList{QStringLiteral("tc"), QStringLiteral("qdisc"), QStringLiteral("add"), QStringLiteral("dev"),
                    m_nearDevice} + shapeArguments(m_rateKbit).split(QLatin1Char(' ')),
    };
    for (const QStringList &step : steps) {
        if (!command(step, why))
            return false;
    }
    if (!openRelaySocket(why))
        return false;
    // The relay starts only after the listening socket exists, so relayLoop never polls an invalid
    // descriptor.
    m_relay = std::thread(&SlowLink::relayLoop, this);
    return true;
}

bool SlowLink::setRate(int rateKbit)
{
    m_rateKbit = rateKbit;
    // `tc qdisc change` replaces the rate in place, and a connection already open keeps going.
    return command(QStringList{QStringLiteral("tc"), QStringLiteral("qdisc"), QStringLiteral("change"),
                               QStringLiteral("dev"), m_nearDevice} + shapeArguments(rateKbit).split(QLatin1Char(' ')));
}

// tbf queues at most rate x latency + burst bytes.
int SlowLink::queueMs() const
{
    // Example: at 800 kbit/s, 16384 bytes × 8 / 800 is 163 ms (integer division), so the result is
    // 363 ms.
    return kLatencyMs + kBurstBytes * 8 / m_rateKbit;   // bits / (kbit/s) = ms
}

QString SlowLink::rtmpUrl(const QString &streamName) const
{
    // Uses the far address and relay port, so RTMP traffic crosses the shaped pair.
    return QStringLiteral("rtmp://%1:%2/live/%3").arg(m_farAddress).arg(m_relayPort).arg(streamName);
}

// The listening socket is made inside the namespace (a socket stays in the
// namespace it was made in), from a helper thread that joins it for that moment.
bool SlowLink::openRelaySocket(QString *why)
{
    // The handle `ip netns add` makes for the namespace; opening it gives the descriptor setns
    // needs.
    const QByteArray path = "/var/run/netns/" + m_namespace.toUtf8();
    const int target = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (target < 0) {
        *why = QStringLiteral("cannot open %1").arg(QString::fromUtf8(path));
        return false;
    }
    int listenSocket = -1;
    // setns moves only the calling thread. A short-lived thread therefore enters the namespace,
    // and the caller's thread stays where it is.
    std::thread maker([&] {
        if (setns(target, CLONE_NEWNET) != 0)
            return;
        listenSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_relayPort);
        inet_pton(AF_INET, m_farAddress.toLatin1().constData(), &address.sin_addr);
        // When socket() itself fails, listenSocket is already -1 and is reported below.
        if (listenSocket >= 0
            && (bind(listenSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
                || listen(listenSocket, 4) != 0)) {
            close(listenSocket);
            listenSocket = -1;
        }
    });
    maker.join();
    // The handle is closed only after the helper thread has used it.
    close(target);
    if (listenSocket < 0) {
        *why = QStringLiteral("cannot listen inside the namespace");
        return false;
    }
    m_listenSocket = listenSocket;
    return true;
}

// One connection at a time: the client's side in the namespace, the server's on
// this namespace's loopback; bytes are copied both ways until either side ends.
void SlowLink::relayLoop()
{
    pthread_setname_np(pthread_self(), "slow-link-relay");
    std::vector<char> buffer(kCopyBytes);
    while (!m_stopping) {
        // The 100 ms poll lets the loop see m_stopping without a connection arriving.
        pollfd waiting{m_listenSocket, POLLIN, 0};
        if (poll(&waiting, 1, kPollMs) <= 0)
            continue;
        const int client = accept4(m_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // This thread never entered the namespace, so the loopback address here reaches the test's
        // server.
        const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_serverPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (server >= 0 && ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0) {
            while (!m_stopping) {
                // A poll timeout leaves revents at 0, so neither side is copied and m_stopping is
                // checked again.
                pollfd sides[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
                if (poll(sides, 2, kPollMs) < 0)
                    break;
                // POLLHUP and POLLERR also lead to copyOnce, whose recv then returns 0 or fails
                // and ends the connection. One buffer serves both directions because the copies
                // run one after the other.
                if ((sides[0].revents & (POLLIN | POLLHUP | POLLERR)) && !copyOnce(client, server, buffer.data()))
                    break;
                if ((sides[1].revents & (POLLIN | POLLHUP | POLLERR)) && !copyOnce(server, client, buffer.data()))
                    break;
            }
        }
        if (server >= 0)
            close(server);
        close(client);
    }
}

void SlowLink::tearDown()
{
    // The relay is joined before its listening socket is closed, so it never polls a closed
    // descriptor.
    m_stopping = true;
    if (m_relay.joinable())
        m_relay.join();
    if (m_listenSocket >= 0)
        close(m_listenSocket);
    m_listenSocket = -1;
    if (m_made) {
        // Deleting the near end removes its veth peer too. Then the namespace goes, and m_made is
        // cleared so a second call does nothing.
        command({QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("del"), m_nearDevice});
        command({QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("del"), m_namespace});
        m_made = false;
    }
}
