#pragma once

#include <QString>

#include <atomic>
#include <thread>

// A link of limited rate from this process to a TCP server on 127.0.0.1, as a
// lecturer's home uplink: a private network namespace joined to this one by a veth
// pair whose near end is shaped with tc's token bucket (tbf), and a relay inside
// the namespace that forwards each connection to the server. Connect to host():port()
// and everything sent crosses the shaped link. Needs root (ip netns, tc); the
// addresses are private ones on the pair, nothing leaves the machine.
class SlowLink
{
public:
    SlowLink(quint16 serverPort, int rateKbit);
    ~SlowLink();
    SlowLink(const SlowLink &) = delete;
    SlowLink &operator=(const SlowLink &) = delete;

    // False, with *why, when this machine does not allow namespaces or tc.
    bool start(QString *why);
    // A new rate for the shaped direction (a link that slows down or recovers).
    bool setRate(int rateKbit);

    // The longest a packet waits in the shaped queue at the current rate.
    int queueMs() const;

    QString host() const { return m_farAddress; }
    quint16 port() const { return m_relayPort; }
    // rtmp://host:port/live/<stream>
    QString rtmpUrl(const QString &streamName) const;

private:
    bool command(const QStringList &arguments, QString *why = nullptr);
    bool openRelaySocket(QString *why);
    void relayLoop();
    void tearDown();

    quint16 m_serverPort;
    int m_rateKbit;
    QString m_namespace;
    QString m_nearDevice;
    QString m_farDevice;
    QString m_nearAddress;
    QString m_farAddress;
    quint16 m_relayPort = 1935;
    int m_listenSocket = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_relay;
    bool m_made = false;
};
