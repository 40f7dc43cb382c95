/*
 * Keeps one process-wide queue, created lazily with a double-checked lock and released by
 * destroyInstance. Encoders enqueue packets stamped with steady time, and video placeholders are
 * claimed for capture and later marked ready. The publishing thread takes only the leading run of
 * ready packets. Every scan and every flag change happens under m_lock. Destroying the queue
 * resets the broadcast clock and deletes every packet it still holds.
 */
#include "VyxAVQueue.h"

#include "VyxAVPacket.h"
#include "VyxTimestampBulider.h"

#include <QMutex>
#include <atomic>

namespace {
// Initial intervals until the encoder set-up and the audio start set the real ones.
const float kInitialAudioIntervalMs = 23.0f;
const float kInitialVideoIntervalMs = 50.0f;

// The pointer is atomic, so exists() and the fast path of instance() can read it without the
// creation lock.
std::atomic<VyxAVQueue *> g_queue{nullptr};
QMutex g_creationLock;  // guards creation and destruction of g_queue
}

VyxAVQueue *VyxAVQueue::instance()
{
    VyxAVQueue *queue = g_queue.load();
    if (queue != nullptr)
        return queue;
    QMutexLocker locker(&g_creationLock);
    // The second check runs under the lock, so two threads that both passed the first load create
    // only one queue.
    if (g_queue.load() == nullptr)
        g_queue = new VyxAVQueue;
    return g_queue.load();
}

void VyxAVQueue::destroyInstance()
{
    QMutexLocker locker(&g_creationLock);
    // The pointer is detached before it is deleted, so a second destroyInstance finds null and
    // deletes nothing.
    VyxAVQueue *queue = g_queue.exchange(nullptr);
    delete queue;
}

bool VyxAVQueue::exists()
{
    return g_queue.load() != nullptr;
}

VyxAVQueue::VyxAVQueue()
    : m_timestampBuilder(new VyxTimestampBulider(this))
{
    m_timestampBuilder->setAudioInterval(kInitialAudioIntervalMs);
    m_timestampBuilder->setVideoInterval(kInitialVideoIntervalMs);
}

VyxAVQueue::~VyxAVQueue()
{
    VyxStreamClock::broadcast()->reset();  // the broadcast is over
    clear();
    delete m_timestampBuilder;
}

void VyxAVQueue::enqueue(VyxAVPacket *packet)
{
    if (packet == nullptr)
        return;  // the scans below read every packet's fields
    // headWaitingVideo measures how long a packet has waited from this stamp.
    packet->queuedAtUs = steadyNowUs();
    QMutexLocker locker(&m_lock);
    m_packets.append(packet);
}

QList<VyxAVPacket *> VyxAVQueue::takeReady()
{
    QMutexLocker locker(&m_lock);
    QList<VyxAVPacket *> result;
    // The loop stops at the first packet that is not ready. For example, [audio ready, video
    // waiting, audio ready] yields only the first audio.
    while (!m_packets.isEmpty() && m_packets.first()->ready)
        result.append(m_packets.takeFirst());
    return result;
}

QList<VyxAVPacket *> VyxAVQueue::takeAllReady()
{
    QMutexLocker locker(&m_lock);
    QList<VyxAVPacket *> ready;
    QList<VyxAVPacket *> waiting;
    // A single pass keeps the original order within both lists; the waiting packets stay in the
    // queue through the swap.
    for (VyxAVPacket *packet : qAsConst(m_packets))
        (packet->ready ? ready : waiting).append(packet);
    m_packets.swap(waiting);
    return ready;
}

VyxAVPacket *VyxAVQueue::findUnencodedVideo()
{
    QMutexLocker locker(&m_lock);
    for (VyxAVPacket *packet : qAsConst(m_packets)) {
        // Unlike the searches below, this one ignores captured: a claimed placeholder still counts
        // until it is ready.
        if (packet->type == VyxAVPacket::kTypeVideo && !packet->ready)
            return packet;
    }
    return nullptr;
}

VyxAVPacket *VyxAVQueue::findUncapturedVideo()
{
    QMutexLocker locker(&m_lock);
    for (VyxAVPacket *packet : qAsConst(m_packets)) {
        if (packet->type == VyxAVPacket::kTypeVideo && !packet->captured && !packet->ready)
            return packet;
    }
    return nullptr;
}

VyxAVPacket *VyxAVQueue::claimUncapturedVideo(int64_t *dtsMs)
{
    QMutexLocker locker(&m_lock);
    for (VyxAVPacket *packet : qAsConst(m_packets)) {
        if (packet->type == VyxAVPacket::kTypeVideo && !packet->captured && !packet->ready) {
            // The flag is set under the same lock as the search, so a second caller skips this
            // placeholder.
            packet->captured = true;
            *dtsMs = packet->dts;
            return packet;
        }
    }
    return nullptr;
}

bool VyxAVQueue::peekUncapturedVideo(int64_t *dtsMs)
{
    QMutexLocker locker(&m_lock);
    for (const VyxAVPacket *packet : qAsConst(m_packets)) {
        if (packet->type == VyxAVPacket::kTypeVideo && !packet->captured && !packet->ready) {
            *dtsMs = packet->dts;
            return true;
        }
    }
    return false;
}

int64_t VyxAVQueue::videoBacklogMs()
{
    QMutexLocker locker(&m_lock);
    const VyxAVPacket *oldestWaiting = nullptr;
    const VyxAVPacket *newest = nullptr;
    for (const VyxAVPacket *packet : qAsConst(m_packets)) {
        if (packet->type != VyxAVPacket::kTypeVideo)
            continue;
        // oldestWaiting is the first video without a picture in queue order, and newest is the
        // last video whether ready or not. Video times 100 (ready), 150 and 200 give 200 - 150 =
        // 50.
        if (oldestWaiting == nullptr && !packet->ready)
            oldestWaiting = packet;
        newest = packet;
    }
    // newest is set whenever oldestWaiting is, since both are assigned on the same packet.
    return oldestWaiting != nullptr ? newest->dts - oldestWaiting->dts : 0;
}

bool VyxAVQueue::headWaitingVideo(int64_t *dtsMs, int64_t *waitedMs)
{
    QMutexLocker locker(&m_lock);
    if (m_packets.isEmpty())
        return false;
    const VyxAVPacket *head = m_packets.first();
    // Only the head counts; a waiting picture behind an audio packet returns false.
    if (head->type != VyxAVPacket::kTypeVideo || head->ready)
        return false;
    *dtsMs = head->dts;
    *waitedMs = (steadyNowUs() - head->queuedAtUs) / 1000;
    return true;
}

void VyxAVQueue::markReady(VyxAVPacket *packet)
{
    if (packet == nullptr)
        return;
    QMutexLocker locker(&m_lock);
    // ready is set under the lock because takeReady and the scans read it under the same lock.
    packet->ready = true;
}

void VyxAVQueue::clear()
{
    QMutexLocker locker(&m_lock);
    qDeleteAll(m_packets);
    m_packets.clear();
}

int VyxAVQueue::size()
{
    QMutexLocker locker(&m_lock);
    return m_packets.size();
}
