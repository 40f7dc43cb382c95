#pragma once

#include "MStream.h"
#include "VyxThread.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>
#include <QTimer>
#include <cstdint>

class QFile;
class VyxAVPacket;
class VyxRtmpMuxer;

// Publishes one start of publishing to the room's RTMP URL and, while recording is
// switched on, writes the same stream to an FLV file. One thread object makes at
// most one connection: it ends on a stop, or on a failure, which it reports to the
// main window as "translate data error." unless it was asked to stop.
//
// A connection that takes no byte for 15 s fails like any other failed send.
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
    struct LeadingTag
    {
        MString body;
        uint8_t tagType;
    };

    struct RateSample
    {
        float audioRate;   // bytes per second
        float videoRate;   // bytes per second
        float frameRate;   // packets per second
    };

    int service(VyxRtmpMuxer *muxer);
    int sendBatch(VyxRtmpMuxer *muxer);
    int sendPacket(VyxRtmpMuxer *muxer, const VyxAVPacket *packet);
    int sendMetaData(VyxRtmpMuxer *muxer, MStream &recordCopy);
    int sendSequenceHeader(VyxRtmpMuxer *muxer, const VyxAVPacket *header);
    int on_record();
    bool startRecordingFile();
    bool openRecordingFile(const QString &folder);
    void record(const MString &body, int64_t dtsMs, uint8_t tagType);
    void recordMedia(const MString &body, int64_t dtsMs, uint8_t tagType);
    void on_un_record();
    void createMuxer();
    void closeMuxer();
    void deleteMuxer();
    void sleepUnlessStopped(int ms);
    QString redactedUrl() const;

    QTimer m_tickTimer;                 // GUI thread, 1000 ms
    QList<RateSample> m_rateHistory;    // GUI thread; oldest first, at most 10
    QElapsedTimer m_tickClock;          // GUI thread
    QFile *m_recordingFile = nullptr;   // publishing thread; null until the first tag
    QString m_recordingFolder;          // publishing thread; where the first tag makes the file
    bool m_noRecord = true;             // publishing thread
    // Publishing thread: the metadata and sequence headers, written just before the
    // first media tag, so a server that drops the publish after taking them leaves
    // no recording without pictures or sound.
    QList<LeadingTag> m_leadingTags;
    VyxRtmpMuxer *m_muxer = nullptr;    // written under m_connectionLock
    QMutex m_connectionLock;
    QString m_url;                      // set before the thread starts
};
