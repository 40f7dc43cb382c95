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

private:
    int connectSocket();
    int announceChunkSize();
    int sendConnectCommand();
    bool keepAbortHandle(int socket);   // false when already aborted
    void releaseSocketAfterAbort();
    bool isAborted();
    void hideStreamIdFromLibrary();
    void logSendFailure(int errorNumber);

    MString m_url;        // the library points into this buffer: lives as long as m_rtmp
    RTMP *m_rtmp;         // owned; null when closed
    int m_publishStreamId = 0;   // the server's id of our stream, from connect on
    QList<QByteArray> m_logSecrets;   // masked in the library's log while we live
    // m_abortLock guards m_abortSocket and m_aborted, shared with abort().
    QMutex m_abortLock;
    int m_abortSocket = -1;   // a duplicate of the RTMP socket, only ever shut down by abort()
    bool m_aborted = false;
};
