#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

// A minimal RTMP server for tests, on a free 127.0.0.1 port. It completes the
// handshake, reassembles the client's chunks with the chunk size the client
// announces (128 until then, as the protocol says), answers connect, createStream
// and publish so that a publishing client reaches its media phase, and records
// every message it receives. Modes make it misbehave in the ways a client must
// survive. One connection at a time.
class TinyRtmpServer
{
public:
    enum class Mode {
        Publish,              // accept and read everything
        ResetAfterMedia,      // after resetAfterMediaMessages audio/video messages: TCP reset
        StopReadingAfterPublish,  // after the publish reply, never read again (small receive buffer)
        SilentInHandshake,        // reads C0 and C1, then never answers
    };

    struct Message
    {
        int format = 0;            // chunk header type of the message's first chunk
        quint32 chunkStreamId = 0;
        quint8 type = 0;
        quint32 streamId = 0;
        quint32 timestampMs = 0;   // absolute
        QByteArray body;
    };

    explicit TinyRtmpServer(Mode mode = Mode::Publish, int resetAfterMediaMessages = 0);
    ~TinyRtmpServer();

    bool start();
    void stop();
    quint16 port() const { return m_port; }
    QString url(const QString &streamName = QStringLiteral("secret-stream-key")) const;

    QList<Message> messages() const;
    int mediaMessageCount() const;
    bool waitForMediaMessages(int count, int timeoutMs) const;
    bool waitForConnectionEnd(int timeoutMs) const;
    bool publishing() const { return m_publishing.load(); }
    // In StopReadingAfterPublish: true once the server has stopped reading.
    bool stoppedReading() const { return m_mode == Mode::StopReadingAfterPublish && m_publishing.load(); }
    // True once a client's C0 and C1 have arrived.
    bool handshakeBegun() const { return m_handshakeBegun.load(); }
    // Connections accepted so far, the one being served included.
    int connectionCount() const { return m_connectionCount.load(); }
    // A protocol violation seen by the server (empty while all is well).
    QString failure() const;

    // The first string of an AMF0 command body ("connect", "publish", ...).
    static QString commandName(const QByteArray &body);

private:
    struct ChunkState;
    void serve();
    void serveConnection(int socket);
    bool handshake(int socket);
    void waitForHangUpWithoutReading(int socket);
    bool readMessage(int socket, QList<ChunkState> &states, Message *message);
    bool readExactly(int socket, char *buffer, int length);
    void answer(int socket, const Message &message);
    void sendMessage(int socket, int chunkStreamId, quint8 type, quint32 streamId, const QByteArray &body);
    void setFailure(const QString &text);

    Mode m_mode;
    int m_resetAfterMediaMessages;
    int m_listenSocket = -1;
    quint16 m_port = 0;
    int m_inChunkSize = 128;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_publishing{false};
    std::atomic<bool> m_connectionEnded{false};
    std::atomic<bool> m_handshakeBegun{false};
    std::atomic<int> m_connectionCount{0};
    mutable std::mutex m_lock;   // guards m_messages and m_failure
    QList<Message> m_messages;
    QString m_failure;
};
