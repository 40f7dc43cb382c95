#pragma once

#include "MStream.h"
#include "VyxRtmpClient.h"
#include "VyxThread.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>
#include <QTimer>
#include <cstdint>

class VyxAVPacket;
class VyxRecordingWriter;
class VyxRtmpMuxer;
class VyxSendBacklog;

// Publishes one start of publishing to the room's RTMP URL and, while recording is
// switched on, hands the same stream to a recording writer. One thread object
// makes at most one connection: it ends on a stop, or on a failure, which it
// reports to the main window as "translate data error." with the cause on a second
// line, unless it was asked to stop.
//
// Every packet taken from the queue goes to the recording before it is sent, so the
// recording holds the whole stream whatever the network does. What waits to be sent
// is bounded (VyxSendBacklog): a network that cannot keep up loses video, never
// audio, and the dropped frames are counted in VyxContext for the status line.
//
// Locks: m_statisticsLock (the four counters) is held by the publishing thread only
// to count a packet it has sent, never across network I/O, and only tried by the
// GUI thread's tick; m_connectionLock serialises the creation, release and deletion
// of m_muxer against stop()'s abort and is never held during a send. Neither is
// taken inside the other. The destructor stops the thread and waits for it.
class VyxRtmpSendThread : public VyxThread
{
    Q_OBJECT

public:
    enum Result { Success = 0, SendFailed = 100, ConnectFailed = 101 };

    explicit VyxRtmpSendThread(QObject *parent = nullptr);
    ~VyxRtmpSendThread() override;

    void setUrl(const QString &url);
    void run() override;
    // GUI thread: sets the stop flag, then shuts the connection's socket down so
    // that a send blocked in it returns. Does not wait.
    void stop() override;

signals:
    // audioKbps and videoKbps carry bytes per second (the receiver divides by 125),
    // fps video packets per second, all averaged over the last ten ticks.
    void status(int audioKbps, int videoKbps, int fps, qint64 sendDataCount);
    // The recording has stopped or could not start (the cause, translated); once per
    // start. Emitted on a worker thread; publishing goes on.
    void recordingProblem(const QString &text);

public slots:
    void onTimeout();

protected:
    // Milliseconds since the last tick that took the counters.
    virtual qint64 msSinceLastTick() const;

    int m_audioBytes = 0;      // payload bytes of audio sent since the last tick
    int m_videoBytes = 0;      // payload bytes of video sent since the last tick
    int m_videoFrames = 0;     // video packets sent since the last tick
    qint64 m_totalSent = 0;    // payload bytes handled since the thread was made
    QMutex m_statisticsLock;   // guards the four counters above

private:
    struct RateSample
    {
        float audioRate;   // bytes per second
        float videoRate;   // bytes per second
        float frameRate;   // packets per second
    };

    int service(VyxRtmpMuxer *muxer);
    int sendPacket(VyxRtmpMuxer *muxer, const VyxAVPacket *packet);
    int sendMetaData(VyxRtmpMuxer *muxer, MStream &fileScriptBody);
    int sendSequenceHeader(VyxRtmpMuxer *muxer, const VyxAVPacket *header);
    void takeIntoBacklog();
    void noteDrops(int64_t droppedBefore);
    void startRecording(const MStream &fileScriptBody);
    void recordPacket(const VyxAVPacket *packet);
    void finishRecording();
    void createMuxer();
    void closeMuxer();
    void deleteMuxer();
    QString failureText() const;
    QString redactedUrl() const;

    QTimer m_tickTimer;                 // GUI thread, 1000 ms
    QList<RateSample> m_rateHistory;    // GUI thread; oldest first, at most 10
    QElapsedTimer m_tickClock;          // GUI thread
    // Publishing thread only.
    VyxRecordingWriter *m_recorder = nullptr;   // owned; null while not recording
    VyxSendBacklog *m_backlog = nullptr;        // owned; the current connection's
    bool m_dropEpisode = false;                 // dropping began and has not ended
    int64_t m_dropEpisodeStart = 0;             // frames dropped before it began
    bool m_networkTooSlow = false;
    VyxRtmpClient::Failure m_failure = VyxRtmpClient::Failure::None;
    VyxRtmpMuxer *m_muxer = nullptr;    // written under m_connectionLock
    QMutex m_connectionLock;
    QString m_url;                      // set before the thread starts
};
