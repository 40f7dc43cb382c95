#pragma once

#include "FlvFixture.h"

#include <QList>
#include <QThread>

#include <atomic>

class VyxAVPacket;

// Queues copies of packets as an encoder would, each once its decode time has come
// on a clock started by start(): a broadcast in real time without any capture.
// Stops after the last packet or when asked.
class RealTimeFeeder : public QThread
{
public:
    // The packets stay the caller's; they must outlive the feeder.
    explicit RealTimeFeeder(const QList<VyxAVPacket *> &packets);
    ~RealTimeFeeder() override;

    // The media's packets repeated until they cover durationMs, each repeat
    // starting a frame after the latest time of the one before, so that times
    // never go back in either stream. The caller owns the copies.
    static QList<VyxAVPacket *> loop(const FlvFixture::Media &media, qint64 durationMs);

    void stopFeeding();
    // Packets queued so far, and the decode time of the last one.
    int fed() const { return m_fed.load(); }
    qint64 lastFedDtsMs() const { return m_lastDts.load(); }

protected:
    void run() override;

private:
    QList<VyxAVPacket *> m_packets;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_fed{0};
    std::atomic<qint64> m_lastDts{0};
};
