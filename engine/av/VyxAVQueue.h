#pragma once

#include <QList>
#include <QMutex>

#include <cstdint>

class VyxAVPacket;
class VyxTimestampBulider;

// The process-wide packet queue. It decides the order in which audio and video
// leave: the publishing thread takes only the leading run of ready packets, so a
// picture never overtakes the audio before it. Owns the packets in its list.
class VyxAVQueue
{
public:
    // Created on first use (the GUI thread, at the start of publishing).
    static VyxAVQueue *instance();
    // Deletes the queue, its clock and every packet left; the next instance()
    // starts again at time 0. Safe when no queue exists.
    static void destroyInstance();
    static bool exists();

    void enqueue(VyxAVPacket *packet);
    QList<VyxAVPacket *> takeReady();
    VyxAVPacket *findUnencodedVideo();
    VyxAVPacket *findUncapturedVideo();
    // Finds the first video packet that is neither captured nor ready, marks it
    // captured and gives its decode time, in one step under the lock. The returned
    // pointer identifies the placeholder only: once the lock is released the packet
    // may be sent and deleted, so it must never be followed. Null when none waits.
    VyxAVPacket *claimUncapturedVideo(int64_t *dtsMs);
    void markReady(VyxAVPacket *packet);
    void clear();
    int size();

    VyxTimestampBulider *timestampBuilder() const { return m_timestampBuilder; }

private:
    VyxAVQueue();
    ~VyxAVQueue();

    VyxTimestampBulider *m_timestampBuilder;
    // m_lock guards m_packets, every packet's ready flag and, for claimUncapturedVideo,
    // the captured flag.
    QMutex m_lock;
    QList<VyxAVPacket *> m_packets;
};
