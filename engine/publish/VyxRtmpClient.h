#pragma once

#include "MString.h"

#include <QList>
#include <QByteArray>
#include <QMutex>
#include <cstdint>

struct RTMP;

// One librtmp connection that publishes: connects as a publisher, sends one RTMP
// message at a time and can be aborted from another thread. Results follow the
// library: 1 for success, 0 (or the library's value) for failure.
//
// The library's usual set-up switches Nagle's algorithm off and sends the connect
// command at the default chunk size of 128. This client connects the socket
// itself through the library's two-step connect so that it can keep Nagle's
// algorithm on and announce the chunk size of 4096 before the connect command.
class VyxRtmpClient
{
public:
    // Why the connection failed, for the message the user sees.
    enum class Failure {
        None,
        Refused,           // nobody accepts connections at the address
        ClosedByServer,    // the server ended or reset the connection
        NoAnswer,          // the server took or answered nothing for kStallTimeoutSeconds
        NameNotResolved,   // the server's name has no address (or the name server did not answer)
        Other,
    };

    // A server that takes no byte, or a connect or name look-up that gets no answer,
    // for this long fails: long enough for a congested uplink to catch up, short
    // enough that a lecturer learns of the stall while there is a lecture to save.
    static const int kStallTimeoutSeconds = 15;
    // The kernel keeps at most this much of the stream unsent: a quarter of a second
    // of a 500 kbit/s uplink, so that what a slow link cannot carry waits in the
    // backlog, where pictures can be dropped, and not in the kernel, where the
    // audience would only fall further behind.
    static const int kMaxUnsentBytes = 16 * 1024;

    explicit VyxRtmpClient(const MString &url);
    ~VyxRtmpClient();
    VyxRtmpClient(const VyxRtmpClient &) = delete;
    VyxRtmpClient &operator=(const VyxRtmpClient &) = delete;

    int connect();
    int sendPacket(const MString &body, int64_t dtsMs, uint8_t messageType, int chunkStreamId);
    int close();
    // Any thread: wakes a send or receive blocked on the socket; the sending thread
    // then sees an error, and close() releases the socket without sending on it.
    void abort();

    // The socket's receive time-out, for connections made from now on. The
    // library's 30 s stays the default; tests lower it so failures fail fast.
    static void setReceiveTimeoutSeconds(int seconds);

    static const int kOutChunkSize = 4096;

    // The cause of the last failed connect or send; None while nothing failed.
    Failure failure() const { return m_failure; }

private:
    int connectSocket();
    int announceChunkSize();
    int sendConnectCommand();
    bool keepAbortHandle(int socket);   // false when already aborted
    void releaseSocketAfterAbort();
    bool isAborted();
    void hideStreamIdFromLibrary();
    void logSendFailure(int errorNumber);
    void noteFailure(Failure failure);
    Failure connectStepFailure() const;

    MString m_url;        // the library points into this buffer: lives as long as m_rtmp
    RTMP *m_rtmp;         // owned; null when closed
    int m_publishStreamId = 0;   // the server's id of our stream, from connect on
    Failure m_failure = Failure::None;   // the sending thread's only
    QList<QByteArray> m_logSecrets;   // masked in the library's log while we live
    // m_abortLock guards m_abortSocket and m_aborted, shared with abort().
    QMutex m_abortLock;
    int m_abortSocket = -1;   // a duplicate of the RTMP socket, only ever shut down by abort()
    bool m_aborted = false;
};
