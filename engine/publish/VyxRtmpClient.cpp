#include "VyxRtmpClient.h"

#include "LinuxRtmpSocket.h"
#include "VyxAmf0Writer.h"
#include "VyxLog.h"
#include "VyxRtmpLogBridge.h"
#include "VyxRtmpUrl.h"

#include <librtmp/rtmp.h>

#include <netinet/in.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Sent as flashVer in the connect command: the name servers know publishers by.
const char kFlashVersion[] = "FMLE/3.0 (compatible; FMSc/1.0)";
// Below this the send buffer is raised: a whole video frame at our bitrates fits.
const int kMinimumSendBufferBytes = 32784;
// The library's own receive time-out; a server silent for longer fails the connection.
const int kLibraryReceiveTimeoutSeconds = 30;
std::atomic<int> g_receiveTimeoutSeconds{kLibraryReceiveTimeoutSeconds};

const int kChunkStreamControl = 2;    // protocol control messages
const int kChunkStreamCommand = 3;    // the connect command, as the library sends it

// Fills an RTMP packet with a full (type 0) header and a copy of the body, with
// the head room the library writes the chunk header into.
bool makePacket(RTMPPacket *packet, const MString &body, uint8_t type, int chunkStreamId,
                uint32_t timestampMs, int messageStreamId)
{
    RTMPPacket_Reset(packet);
    if (!RTMPPacket_Alloc(packet, static_cast<uint32_t>(body.size())))
        return false;
    packet->m_headerType = RTMP_PACKET_SIZE_LARGE;
    packet->m_packetType = type;
    packet->m_nChannel = chunkStreamId;
    packet->m_nTimeStamp = timestampMs;
    packet->m_hasAbsTimestamp = 1;
    packet->m_nInfoField2 = messageStreamId;
    packet->m_nBodySize = static_cast<uint32_t>(body.size());
    std::memcpy(packet->m_body, body.data(), static_cast<size_t>(body.size()));
    return true;
}

MString avalText(const AVal &value)
{
    return MString(value.av_val, value.av_len);
}

}  // namespace

void VyxRtmpClient::setReceiveTimeoutSeconds(int seconds)
{
    g_receiveTimeoutSeconds = seconds > 0 ? seconds : kLibraryReceiveTimeoutSeconds;
}

VyxRtmpClient::VyxRtmpClient(const MString &url)
    : m_url(url), m_rtmp(RTMP_Alloc())
{
    VyxRtmpLogBridge::install();
    m_logSecrets = VyxRtmpUrl::secretParts(QByteArray(url.data(), url.size()));
    VyxRtmpLogBridge::addSecrets(m_logSecrets);
    if (m_rtmp == nullptr)
        return;
    RTMP_Init(m_rtmp);
    m_rtmp->Link.flashVer.av_val = const_cast<char *>(kFlashVersion);
    m_rtmp->Link.flashVer.av_len = static_cast<int>(sizeof(kFlashVersion) - 1);
    m_rtmp->m_outChunkSize = kOutChunkSize;
}

VyxRtmpClient::~VyxRtmpClient()
{
    close();
    VyxRtmpLogBridge::removeSecrets(m_logSecrets);
}

int VyxRtmpClient::connect()
{
    if (m_rtmp == nullptr || isAborted())
        return 0;
    QString reason;
    if (!VyxRtmpUrl::isAcceptable(QByteArray(m_url.data(), m_url.size()), &reason)) {
        VYX_ERROR("refusing publishing URL %s: %s",
                  qPrintable(VyxRtmpUrl::redacted(QString::fromUtf8(m_url.data(), m_url.size()))),
                  qPrintable(reason));
        return 0;
    }
    // The library parses the URL in place and keeps pointers into it.
    int result = RTMP_SetupURL(m_rtmp, &m_url.bytes()[0]);
    if (result != 1)
        return result;
    m_rtmp->Link.timeout = g_receiveTimeoutSeconds;
    RTMP_EnableWrite(m_rtmp);
    if ((result = connectSocket()) != 1)
        return result;
    if ((result = announceChunkSize()) != 1 || (result = sendConnectCommand()) != 1
        || (result = RTMP_ConnectStream(m_rtmp, 0)) != 1) {
        noteFailure(connectStepFailure());
        return result;
    }
    LinuxRtmpSocket::raiseSendBuffer(RTMP_Socket(m_rtmp), kMinimumSendBufferBytes);
    hideStreamIdFromLibrary();
    return 1;
}

// Step 1: the TCP connection, with Nagle's algorithm kept on. The socket is made
// here rather than by the library, so that abort() can shut it down while the
// connect still waits for a server that never answers (a stop must not wait for
// the kernel to give up after minutes); then it is handed to the library with the
// settings the library's own first step would give it, TCP_NODELAY left out.
int VyxRtmpClient::connectSocket()
{
    sockaddr_in address;
    QString error;
    const MString host = avalText(m_rtmp->Link.hostname);
    const LinuxRtmpSocket::ResolveResult resolved = LinuxRtmpSocket::resolveIPv4(
        QByteArray(host.data(), host.size()), m_rtmp->Link.port, &address, &error, [this] { return isAborted(); },
        kStallTimeoutSeconds * 1000);
    if (resolved != LinuxRtmpSocket::ResolveResult::Resolved) {
        if (resolved != LinuxRtmpSocket::ResolveResult::Cancelled) {   // a stop is not a failure
            VYX_ERROR("cannot resolve the RTMP server's host: %s", qPrintable(error));
            noteFailure(Failure::NameNotResolved);
        }
        return 0;
    }
    const int socket = LinuxRtmpSocket::createTcp();
    if (socket < 0)
        return 0;
    // The stall time-out bounds the connect too: a server that never answers the
    // connection request fails after it rather than after the kernel's minutes.
    LinuxRtmpSocket::setStallTimeout(socket, kStallTimeoutSeconds);
    int connectError = 0;
    if (!keepAbortHandle(socket) || !LinuxRtmpSocket::connectTo(socket, address, &error, &connectError)) {
        if (!error.isEmpty() && !isAborted()) {   // a stop is not a failure
            VYX_ERROR("cannot connect to the RTMP server: %s", qPrintable(error));
            noteFailure(connectError == ECONNREFUSED ? Failure::Refused
                        : (connectError == EINPROGRESS || connectError == ETIMEDOUT) ? Failure::NoAnswer
                                                                                       : Failure::Other);
        }
        LinuxRtmpSocket::closeDescriptor(socket);
        return 0;
    }
    m_rtmp->m_sb.sb_socket = socket;
    m_rtmp->m_sb.sb_timedout = 0;
    m_rtmp->m_pausing = 0;
    m_rtmp->m_fDuration = 0.0;
    LinuxRtmpSocket::setReceiveTimeout(socket, m_rtmp->Link.timeout);
    LinuxRtmpSocket::limitUnsentBytes(socket, kMaxUnsentBytes);
    LinuxRtmpSocket::clearNoDelay(socket);   // Nagle's algorithm on from the first handshake byte
    m_rtmp->m_bSendCounter = 1;   // as the library's one-step connect sets it
    return 1;
}

// Step 2: the handshake, then Set Chunk Size in place of the connect command that
// the library would send; every later message is chunked at 4096 bytes.
int VyxRtmpClient::announceChunkSize()
{
    MStream body;
    body.write4Bytes(kOutChunkSize);   // the new chunk size, big-endian
    RTMPPacket packet;
    if (!makePacket(&packet, body, RTMP_PACKET_TYPE_CHUNK_SIZE, kChunkStreamControl, 0, 0))
        return 0;
    const int result = RTMP_Connect1(m_rtmp, &packet);
    RTMPPacket_Free(&packet);
    m_rtmp->m_outChunkSize = kOutChunkSize;
    return result;
}

// Step 3: the connect command as the library builds it for publishing. Sent
// queued, so that the library matches the server's _result to it and goes on
// with releaseStream, FCPublish, createStream and publish.
int VyxRtmpClient::sendConnectCommand()
{
    using namespace VyxAmf0Writer;
    MStream body;
    writeStringValue(body, "connect");                          // command name
    writeNumberValue(body, ++m_rtmp->m_numInvokes);             // transaction id
    writeObjectStart(body);                                     // command object
    writeStringProperty(body, "app", avalText(m_rtmp->Link.app));
    writeStringProperty(body, "type", "nonprivate");            // a publishing client
    writeStringProperty(body, "flashVer", avalText(m_rtmp->Link.flashVer));
    if (m_rtmp->Link.swfUrl.av_len > 0)
        writeStringProperty(body, "swfUrl", avalText(m_rtmp->Link.swfUrl));
    writeStringProperty(body, "tcUrl", avalText(m_rtmp->Link.tcUrl));
    writeObjectEnd(body);
    RTMPPacket packet;
    if (!makePacket(&packet, body, RTMP_PACKET_TYPE_INVOKE, kChunkStreamCommand, 0, 0))
        return 0;
    const int result = RTMP_SendPacket(m_rtmp, &packet, 1);
    RTMPPacket_Free(&packet);
    return result;
}

int VyxRtmpClient::sendPacket(const MString &body, int64_t dtsMs, uint8_t messageType, int chunkStreamId)
{
    if (m_rtmp == nullptr)
        return 0;
    RTMPPacket packet;
    // RTMP time stamps are 32 bits: the low 32 bits of the decode time.
    if (!makePacket(&packet, body, messageType, chunkStreamId, static_cast<uint32_t>(dtsMs),
                    m_publishStreamId))
        return 0;
    errno = 0;
    // The library writes continuation headers into the copied body in place.
    const int result = RTMP_SendPacket(m_rtmp, &packet, 0);
    const int sendError = errno;   // the failed send's own: the library's close after it sends nothing
    RTMPPacket_Free(&packet);
    if (result != 1)
        logSendFailure(sendError);
    return result;
}

void VyxRtmpClient::logSendFailure(int errorNumber)
{
    if (isAborted()) {   // the stop shut the socket down: nothing failed
        VYX_TRACE("RTMP send ended by a stop");
        return;
    }
    noteFailure((errorNumber == EAGAIN || errorNumber == ETIMEDOUT) ? Failure::NoAnswer : Failure::ClosedByServer);
    VYX_ERROR("RTMP send failed: %s",
              qPrintable(LinuxRtmpSocket::sendErrorText(errorNumber, kStallTimeoutSeconds)));
}

void VyxRtmpClient::noteFailure(Failure failure)
{
    if (m_failure == Failure::None)   // the first cause is the real one
        m_failure = failure;
}

// A step of the RTMP handshake or the publish that failed: the library tells a
// receive that timed out apart from a connection the server ended.
VyxRtmpClient::Failure VyxRtmpClient::connectStepFailure() const
{
    return m_rtmp->m_sb.sb_timedout ? Failure::NoAnswer : Failure::ClosedByServer;
}

// Once publishing, the library closes the connection itself when a send fails,
// and would first send its farewell commands into the socket that just failed:
// on a stalled server each of them waits out the whole stall time-out again, and
// its error replaces the real one. With the stream id kept here instead, the
// library's close only closes; close() hands it back for a regular goodbye.
void VyxRtmpClient::hideStreamIdFromLibrary()
{
    m_publishStreamId = m_rtmp->m_stream_id;
    m_rtmp->m_stream_id = 0;
}

bool VyxRtmpClient::keepAbortHandle(int socket)
{
    QMutexLocker locker(&m_abortLock);
    if (m_aborted)   // stop came before the TCP connection was begun
        return false;
    m_abortSocket = LinuxRtmpSocket::duplicate(socket);
    return true;
}

bool VyxRtmpClient::isAborted()
{
    QMutexLocker locker(&m_abortLock);
    return m_aborted;
}

void VyxRtmpClient::abort()
{
    QMutexLocker locker(&m_abortLock);
    m_aborted = true;
    LinuxRtmpSocket::shutdownBoth(m_abortSocket);
}

// After an abort the socket is dead: close its descriptor here, on the owning
// thread, and mark it closed so that the library neither sends its farewell
// commands into it nor closes it a second time.
void VyxRtmpClient::releaseSocketAfterAbort()
{
    QMutexLocker locker(&m_abortLock);
    if (!m_aborted || m_rtmp->m_sb.sb_socket < 0)
        return;
    LinuxRtmpSocket::closeDescriptor(m_rtmp->m_sb.sb_socket);
    m_rtmp->m_sb.sb_socket = -1;
}

int VyxRtmpClient::close()
{
    if (m_rtmp != nullptr) {
        releaseSocketAfterAbort();
        if (m_rtmp->m_stream_id == 0)
            m_rtmp->m_stream_id = m_publishStreamId;   // the goodbye names the stream
        RTMP_Close(m_rtmp);
        RTMP_Free(m_rtmp);
        m_rtmp = nullptr;
    }
    QMutexLocker locker(&m_abortLock);
    LinuxRtmpSocket::closeDescriptor(m_abortSocket);
    m_abortSocket = -1;
    return 0;
}
