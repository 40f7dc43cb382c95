#pragma once

#include <QList>
#include <QMutex>

#include <cstdint>

#include "VyxStreamClock.h"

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
    // Every ready packet, in order, also those behind a packet that is not ready
    // (which stay): what a recording that is closing can still keep.
    QList<VyxAVPacket *> takeAllReady();
    VyxAVPacket *findUnencodedVideo();
    VyxAVPacket *findUncapturedVideo();
    // Finds the first video packet that is neither captured nor ready, marks it
    // captured and gives its decode time, in one step under the lock. The returned
    // pointer identifies the placeholder only: once the lock is released the packet
    // may be sent and deleted, so it must never be followed. Null when none waits.
    VyxAVPacket *claimUncapturedVideo(int64_t *dtsMs);
    // The decode time of the placeholder claimUncapturedVideo would claim, without
    // claiming it. False when none waits.
    bool peekUncapturedVideo(int64_t *dtsMs);
    // How far the pictures lag behind the clock: the newest video placeholder's time
    // minus that of the oldest one still without a picture; 0 when none waits.
    int64_t videoBacklogMs();
    // When the head of the queue is a video placeholder without a picture, its time
    // and how long it has waited since it was queued; false otherwise.
    bool headWaitingVideo(int64_t *dtsMs, int64_t *waitedMs);
    void markReady(VyxAVPacket *packet);
    void clear();
    int size();

    VyxTimestampBulider *timestampBuilder() const { return m_timestampBuilder; }
    // Stream time to steady time, published by the audio thread: the broadcast's
    // clock, which outlives the queue (sources keep running between broadcasts)
    // and is reset when the queue is destroyed.
    VyxStreamClock *streamClock() { return VyxStreamClock::broadcast(); }

private:
    VyxAVQueue();
    ~VyxAVQueue();

    VyxTimestampBulider *m_timestampBuilder;
    // m_lock guards m_packets, every packet's ready flag and, for claimUncapturedVideo,
    // the captured flag.
    QMutex m_lock;
    QList<VyxAVPacket *> m_packets;
};
