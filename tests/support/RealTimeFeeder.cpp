/*
 * loop() builds a long packet list by repeating the fixture's packets with shifted times. The
 * feeder thread then walks such a list against an elapsed-time clock. Every 5 ms it enqueues a
 * copy of each packet whose dts has been reached. It publishes its progress through atomics, so
 * the test thread may read fed() and lastFedDtsMs() while run() is busy.
 */
#include "RealTimeFeeder.h"

#include "FlvFixture.h"
#include "VyxAVPacket.h"
#include "VyxAVQueue.h"

#include <QElapsedTimer>

namespace {
const int kStepMs = 5;          // finer than an audio frame
const int kRepeatGapMs = 40;    // a frame at 25 frames a second
}

QList<VyxAVPacket *> RealTimeFeeder::loop(const FlvFixture::Media &media, qint64 durationMs)
{
    qint64 latest = 0;
    for (const VyxAVPacket *packet : media.packets)
        latest = qMax<qint64>(latest, packet->dts);
    // Example: with a latest dts of 960, repeats start at 0, 1000, 2000. A durationMs of 2500
    // therefore gives three copies of the media.
    const qint64 repeatMs = latest + kRepeatGapMs;
    QList<VyxAVPacket *> packets;
    // With no packets the loop still steps through the times but appends nothing; a durationMs of
    // 0 or less gives an empty list.
    for (qint64 shift = 0; shift < durationMs; shift += repeatMs) {
        for (const VyxAVPacket *packet : media.packets)
            packets.append(FlvFixture::copyPacket(packet, shift));
    }
    return packets;
}

RealTimeFeeder::RealTimeFeeder(const QList<VyxAVPacket *> &packets)
    : m_packets(packets)
{
    setObjectName(QStringLiteral("RealTimeFeeder"));
}

RealTimeFeeder::~RealTimeFeeder()
{
    stopFeeding();
    wait();
}

void RealTimeFeeder::stopFeeding()
{
    m_stop = true;
}

void RealTimeFeeder::run()
{
    QElapsedTimer clock;
    clock.start();
    int next = 0;
    while (!m_stop && next < m_packets.size()) {
        const qint64 now = clock.elapsed();
        // Packets go out in list order, so one whose dts is still ahead holds back every packet
        // after it.
        while (next < m_packets.size() && m_packets[next]->dts <= now) {
            // The queue gets its own copy; m_packets stays the caller's.
            VyxAVQueue::instance()->enqueue(FlvFixture::copyPacket(m_packets[next]));
            m_lastDts = m_packets[next]->dts;
            ++next;
            // m_lastDts is stored before m_fed, so a reader that sees the new count also sees that
            // packet's time.
            m_fed = next;
        }
        msleep(kStepMs);
    }
}
