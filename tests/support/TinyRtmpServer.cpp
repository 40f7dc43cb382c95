#include "TinyRtmpServer.h"

#include "VyxAmf0Writer.h"

#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kHandshakeBytes = 1536;       // C1, C2, S1, S2
const int kServerChunkSize = 128;       // the server never announces another
const int kPollStepMs = 50;             // how often blocking waits look at the stop flag
const int kSmallReceiveBufferBytes = 4096;  // makes a stalled reader stall the sender quickly
const quint32 kPublishStreamId = 1;

// Example: the bytes 0x00 0x01 0x2C read with count 3 give 300.
quint32 readBigEndian(const char *bytes, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<quint8>(bytes[i]);
    return value;
}

double amfNumberAt(const QByteArray &body, int offset)
{
    // Returns -1 unless a number marker 0x00 and its eight bytes fit in the body; the eight bytes
    // are a big-endian IEEE double.
    if (offset + 9 > body.size() || body[offset] != 0x00)
        return -1;
    quint64 bits = 0;
    for (int i = 1; i <= 8; ++i)
        bits = (bits << 8) | static_cast<quint8>(body[offset + i]);
    double value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The information object of a successful reply, as AMF0: level "status", the code
// the client checks and a description for people.
void writeStatusInfo(MStream &reply, const char *code, const char *description)
{
    using namespace VyxAmf0Writer;
    writeObjectStart(reply);
    writeStringProperty(reply, "level", "status");
    writeStringProperty(reply, "code", code);
    writeStringProperty(reply, "description", description);
    writeObjectEnd(reply);
}

}  // namespace

// Reassembly state per chunk stream, since RTMP headers of format 1 to 3 leave out fields that
// must be taken from the previous chunk on the same stream.
struct TinyRtmpServer::ChunkState
{
    quint32 chunkStreamId = 0;
    // Carries type, stream id, timestamp, format and the body collected so far.
    Message message;           // header fields of the message being read
    // The full message length from the last format 0 or 1 header, which can be larger than one
    // chunk.
    quint32 length = 0;
    // Reused by a format 3 chunk that starts a new message.
    quint32 timestampDelta = 0;
    // Sticks to the stream: once a header carried 0xFFFFFF, later chunks without a time field
    // still bring the four extra timestamp bytes.
    bool extendedTimestamp = false;
    // True between the first and the last chunk of a message.
    bool inProgress = false;
};

TinyRtmpServer::TinyRtmpServer(Mode mode, int resetAfterMediaMessages)
    : m_mode(mode), m_resetAfterMediaMessages(resetAfterMediaMessages)
{
}

TinyRtmpServer::~TinyRtmpServer()
{
    stop();
}

bool TinyRtmpServer::start()
{
    m_listenSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenSocket < 0)
        return false;
    const int on = 1;
    // Lets a test restart on a port still in TIME_WAIT.
    setsockopt(m_listenSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (m_mode == Mode::StopReadingAfterPublish) {
        // Inherited by the accepted socket: the client's sends fill it at once.
        setsockopt(m_listenSocket, SOL_SOCKET, SO_RCVBUF, &kSmallReceiveBufferBytes, sizeof(int));
    }
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname below reads back the port the kernel chose.
    address.sin_port = 0;   // the kernel picks a free port
    socklen_t length = sizeof(address);
    if (bind(m_listenSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || listen(m_listenSocket, 4) != 0
        || getsockname(m_listenSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(m_listenSocket);
        m_listenSocket = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    // The thread starts only after the socket listens, so serve() always polls a valid descriptor.
    m_thread = std::thread([this] { serve(); });
    return true;
}

void TinyRtmpServer::stop()
{
    // The flag is set before joining; the serving thread sees it within one poll step. The
    // listening socket is closed only after the join.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenSocket >= 0)
        ::close(m_listenSocket);
    m_listenSocket = -1;
}

QString TinyRtmpServer::url(const QString &streamName) const
{
    return QStringLiteral("rtmp://127.0.0.1:%1/live/%2").arg(m_port).arg(streamName);
}

QList<TinyRtmpServer::Message> TinyRtmpServer::messages() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    // Returns a copy, so the caller can iterate it while the server keeps appending.
    return m_messages;
}

int TinyRtmpServer::mediaMessageCount() const
{
    int count = 0;
    for (const Message &message : messages())
        count += (message.type == 8 || message.type == 9) ? 1 : 0;
    return count;
}

bool TinyRtmpServer::waitForMediaMessages(int count, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    // Polls every 10 ms, copying the message list on each check.
    while (mediaMessageCount() < count) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

bool TinyRtmpServer::waitForConnectionEnd(int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (!m_connectionEnded.load()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

QString TinyRtmpServer::failure() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_failure;
}

void TinyRtmpServer::setFailure(const QString &text)
{
    std::lock_guard<std::mutex> locker(m_lock);
    // Only the first failure is kept; later ones are dropped.
    if (m_failure.isEmpty())
        m_failure = text;
}

QString TinyRtmpServer::commandName(const QByteArray &body)
{
    // An AMF0 string: marker 0x02, a two-byte big-endian length, then the bytes. Example: 02 00 07
    // followed by "connect" gives "connect".
    if (body.size() < 3 || body[0] != 0x02)
        return QString();
    const int length = static_cast<int>(readBigEndian(body.constData() + 1, 2));
    return QString::fromUtf8(body.mid(3, length));
}

void TinyRtmpServer::serve()
{
    while (!m_stop.load()) {
        pollfd waiting = {m_listenSocket, POLLIN, 0};
        if (poll(&waiting, 1, kPollStepMs) <= 0)
            continue;
        const int connection = accept4(m_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // The client's chunk size applies to one connection only, so each new connection starts
        // again at the protocol default of 128.
        m_inChunkSize = 128;
        // Cleared before serving and set after, so waitForConnectionEnd waits for the current
        // connection.
        m_connectionEnded = false;
        ++m_connectionCount;
        serveConnection(connection);
        m_connectionEnded = true;
    }
}

void TinyRtmpServer::serveConnection(int socket)
{
    bool reset = false;
    if (handshake(socket)) {
        QList<ChunkState> states;
        Message message;
        // Each message is recorded before it is answered; a test that sees a command in messages()
        // may not yet have the reply.
        while (!m_stop.load() && readMessage(socket, states, &message)) {
            {
                std::lock_guard<std::mutex> locker(m_lock);
                m_messages.append(message);
            }
            answer(socket, message);
            // Once publish has been answered this connection reads nothing more. With the small
            // receive buffer the client's sends stall soon after.
            if (m_mode == Mode::StopReadingAfterPublish && m_publishing.load()) {
                waitForHangUpWithoutReading(socket);
                break;
            }
            // The count covers every message recorded since start(), not just this connection's.
            if (m_mode == Mode::ResetAfterMedia && mediaMessageCount() >= m_resetAfterMediaMessages) {
                reset = true;
                break;
            }
        }
    }
    if (reset) {
        // A linger of zero seconds makes close() send a reset, so the client sees an abrupt loss
        // instead of an orderly end.
        const linger abortive = {1, 0};   // close with RST instead of FIN
        setsockopt(socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
    }
    ::close(socket);
}

// Reads nothing more, but notices when the client ends the connection (a hang-up
// shows even with unread data waiting), so that waitForConnectionEnd works.
void TinyRtmpServer::waitForHangUpWithoutReading(int socket)
{
    while (!m_stop.load()) {
        // Only for hang-up: POLLRDHUP fires when the peer shuts its side even while data is still
        // waiting, whereas POLLIN would fire at once on that data.
        pollfd waiting = {socket, POLLRDHUP, 0};
        if (poll(&waiting, 1, kPollStepMs) > 0 && (waiting.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
            return;
    }
}

bool TinyRtmpServer::handshake(int socket)
{
    QByteArray c0c1(1 + kHandshakeBytes, 0);
    if (!readExactly(socket, c0c1.data(), c0c1.size()))
        return false;
    // A wrong version is recorded, but the handshake goes on.
    if (c0c1.at(0) != char(0x03))
        setFailure(QStringLiteral("C0 is not version 3"));
    // Set as soon as C0 and C1 have arrived.
    m_handshakeBegun = true;
    if (m_mode == Mode::SilentInHandshake) {
        char ignored[kHandshakeBytes];
        // Reads and drops one byte at a time until the client closes or stop() sets the flag, and
        // never sends S0.
        while (readExactly(socket, ignored, 1)) {
        }   // until the client or stop() ends the connection
        return false;
    }
    QByteArray s0s1s2(1 + 2 * kHandshakeBytes, 0);
    s0s1s2[0] = 0x03;                                        // S0: version
    // Bytes 1 to 8 (time and zero fields) stay 0; bytes 9 to 1536 are filled from their index.
    for (int i = 9; i <= kHandshakeBytes; ++i)               // S1: time 0, zero 0, random
        s0s1s2[i] = static_cast<char>(i * 7);
    // S2 starts at 1 + 1536 = 1537 and copies the client's C1, without C0.
    s0s1s2.replace(1 + kHandshakeBytes, kHandshakeBytes, c0c1.mid(1));   // S2: echo of C1
    if (send(socket, s0s1s2.constData(), static_cast<size_t>(s0s1s2.size()), MSG_NOSIGNAL) != s0s1s2.size())
        return false;
    QByteArray c2(kHandshakeBytes, 0);
    // C2 is read to keep the stream aligned, but its content is not checked.
    return readExactly(socket, c2.data(), c2.size());
}

bool TinyRtmpServer::readExactly(int socket, char *buffer, int length)
{
    int done = 0;
    while (done < length) {
        // The stop flag is checked before each 50 ms poll, so a silent peer cannot hold the
        // thread.
        if (m_stop.load())
            return false;
        pollfd waiting = {socket, POLLIN, 0};
        if (poll(&waiting, 1, kPollStepMs) <= 0)
            continue;
        const ssize_t got = recv(socket, buffer + done, static_cast<size_t>(length - done), 0);
        // 0 means the peer closed the connection; a negative value is an error. Either way the
        // read fails.
        if (got <= 0)
            return false;
        done += static_cast<int>(got);
    }
    return true;
}

bool TinyRtmpServer::readMessage(int socket, QList<ChunkState> &states, Message *message)
{
    while (true) {
        char byte = 0;
        if (!readExactly(socket, &byte, 1))
            return false;
        // The top two bits give the header format (0 to 3); the low six bits give the chunk stream
        // id, with 0 and 1 meaning that more bytes follow.
        const int format = (static_cast<quint8>(byte) >> 6) & 0x03;
        quint32 chunkStreamId = static_cast<quint8>(byte) & 0x3F;
        char more[2];
        if (chunkStreamId == 0) {
            if (!readExactly(socket, more, 1))
                return false;
            chunkStreamId = 64 + static_cast<quint8>(more[0]);
        } else if (chunkStreamId == 1) {
            if (!readExactly(socket, more, 2))
                return false;
            // Example: a first byte with id 1, then 0x10 0x01, gives 64 + 16 + 256 = 336.
            chunkStreamId = 64 + static_cast<quint8>(more[0]) + 256u * static_cast<quint8>(more[1]);
        }
        ChunkState *state = nullptr;
        // A linear search over the streams seen so far; there are only a few per connection.
        for (ChunkState &each : states) {
            if (each.chunkStreamId == chunkStreamId)
                state = &each;
        }
        if (state == nullptr) {
            states.append(ChunkState());
            state = &states.last();
            state->chunkStreamId = chunkStreamId;
            // A chunk stream's first chunk needs format 0 for a complete header; otherwise the
            // deviation is recorded and parsing continues with zeroed state.
            if (format != 0)
                setFailure(QStringLiteral("first chunk on a chunk stream without a full header"));
        }
        // Message header sizes for formats 0 to 3.
        static const int kHeaderBytes[4] = {11, 7, 3, 0};
        char header[11];
        if (!readExactly(socket, header, kHeaderBytes[format]))
            return false;
        quint32 timeField = format < 3 ? readBigEndian(header, 3) : 0;
        if (format < 3)
            state->extendedTimestamp = timeField == 0xFFFFFF;
        if (state->extendedTimestamp) {
            char extended[4];
            if (!readExactly(socket, extended, 4))
                return false;
            timeField = readBigEndian(extended, 4);
        }
        const bool startsMessage = !state->inProgress;
        // Formats 0 and 1 carry length and type; format 2 and 3 keep the previous ones.
        if (format <= 1) {
            state->length = readBigEndian(header + 3, 3);
            state->message.type = static_cast<quint8>(header[6]);
        }
        if (format == 0) {
            state->message.streamId = static_cast<quint8>(header[7]) | (static_cast<quint8>(header[8]) << 8)
                                      | (static_cast<quint8>(header[9]) << 16)
                                      | (static_cast<quint32>(static_cast<quint8>(header[10])) << 24);
            state->message.timestampMs = timeField;
            state->timestampDelta = 0;
        } else if (format < 3) {
            state->timestampDelta = timeField;
            // Formats 1 and 2 carry a delta. Example: a previous time of 1000 and a delta of 40
            // give 1040, and 40 is kept for later format 3 chunks.
            state->message.timestampMs += timeField;
        } else if (startsMessage) {
            state->message.timestampMs += state->timestampDelta;
        }
        if (startsMessage) {
            state->message.body.clear();
            state->message.format = format;
            state->message.chunkStreamId = chunkStreamId;
            state->inProgress = true;
        }
        // Reads at most one chunk of the body. Example: a 300-byte message at chunk size 128
        // arrives as 128, 128 and then 44 bytes, with a one-byte header before each continuation.
        const int wanted = static_cast<int>(qMin<quint32>(state->length - static_cast<quint32>(state->message.body.size()),
                                                          static_cast<quint32>(m_inChunkSize)));
        QByteArray piece(wanted, 0);
        if (!readExactly(socket, piece.data(), wanted))
            return false;
        state->message.body.append(piece);
        // Only when the body is complete is the message handed out; until then the loop reads the
        // next chunk, which may belong to another chunk stream.
        if (static_cast<quint32>(state->message.body.size()) >= state->length) {
            state->inProgress = false;
            *message = state->message;
            return true;
        }
    }
}

void TinyRtmpServer::answer(int socket, const Message &message)
{
    using namespace VyxAmf0Writer;
    if (message.type == 1 && message.body.size() == 4) {
        // Type 1 is Set Chunk Size, and it applies to everything this server reads afterwards. The
        // top bit is masked off, since the size is a 31-bit value.
        m_inChunkSize = static_cast<int>(readBigEndian(message.body.constData(), 4) & 0x7FFFFFFF);
        return;
    }
    if (message.type != 20)
        return;
    const QString command = commandName(message.body);
    // The transaction number follows the command name: 3 bytes of string header plus the name. For
    // "connect" it starts at offset 10. It is -1 when no number is there.
    const double transaction = amfNumberAt(message.body, 3 + command.toUtf8().size());
    MStream reply;
    if (command == QLatin1String("connect")) {
        writeStringValue(reply, "_result");
        writeNumberValue(reply, transaction);
        writeObjectStart(reply);
        writeStringProperty(reply, "fmsVer", "FMS/3,0,1,123");
        writeNumberProperty(reply, "capabilities", 31);
        writeObjectEnd(reply);
        writeStatusInfo(reply, "NetConnection.Connect.Success", "Connection succeeded.");
        // Replies go on chunk stream 3 with type 20 (AMF0 command) and message stream 0.
        sendMessage(socket, 3, 20, 0, QByteArray(reply.data(), reply.size()));
    } else if (command == QLatin1String("createStream")) {
        writeStringValue(reply, "_result");
        writeNumberValue(reply, transaction);
        writeNullValue(reply);
        // The stream id handed to the client is the one the publish reply is later sent on.
        writeNumberValue(reply, kPublishStreamId);
        sendMessage(socket, 3, 20, 0, QByteArray(reply.data(), reply.size()));
    } else if (command == QLatin1String("publish")) {
        writeStringValue(reply, "onStatus");
        writeNumberValue(reply, 0);
        writeNullValue(reply);
        writeStatusInfo(reply, "NetStream.Publish.Start", "Publishing.");
        m_publishing = true;   // before the reply: the client may look as soon as it has it
        // The publish status goes on chunk stream 5 and stream kPublishStreamId; other commands
        // get no reply.
        sendMessage(socket, 5, 20, kPublishStreamId, QByteArray(reply.data(), reply.size()));
    }
}

void TinyRtmpServer::sendMessage(int socket, int chunkStreamId, quint8 type, quint32 streamId, const QByteArray &body)
{
    QByteArray bytes;
    // A one-byte basic header with format 0 only holds chunk stream ids of 2 to 63; this server
    // uses only 3 and 5.
    bytes.append(static_cast<char>(chunkStreamId));                 // fmt 0, chunk stream id
    bytes.append(3, '\0');                                          // timestamp 0
    bytes.append(static_cast<char>(body.size() >> 16));             // message length
    bytes.append(static_cast<char>(body.size() >> 8));
    bytes.append(static_cast<char>(body.size()));
    bytes.append(static_cast<char>(type));                          // message type
    // Bytes come out low first: stream id 1 becomes 01 00 00 00.
    for (int shift = 0; shift < 32; shift += 8)                     // stream id, little-endian
        bytes.append(static_cast<char>(streamId >> shift));
    // Cuts the body into 128-byte chunks, the size the client assumes because the server never
    // sends Set Chunk Size. Example: 300 bytes give 12 + 128 + 1 + 128 + 1 + 44 bytes.
    for (int offset = 0; offset < body.size(); offset += kServerChunkSize) {
        if (offset > 0)
            bytes.append(static_cast<char>(0xC0 | chunkStreamId));  // fmt 3 continuation
        bytes.append(body.mid(offset, kServerChunkSize));
    }
    // One send, with its result not checked. MSG_NOSIGNAL keeps a closed client from raising
    // SIGPIPE.
    send(socket, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
}
