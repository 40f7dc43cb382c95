#include "VyxSendBacklog.h"

#include "VyxAVPacket.h"

namespace {
const int kFrameTypeShift = 4;
const int kKeyFrameType = 1;   // FLV video frame type of a key frame
}

VyxSendBacklog::~VyxSendBacklog()
{
    qDeleteAll(m_packets);
}

bool VyxSendBacklog::isKeyFrame(const VyxAVPacket *packet)
{
    return packet->type == VyxAVPacket::kTypeVideo && !packet->payload.isEmpty()
           && (static_cast<uint8_t>(packet->payload[0]) >> kFrameTypeShift) == kKeyFrameType;
}

bool VyxSendBacklog::append(VyxAVPacket *packet, int64_t nowUs)
{
    if (packet->type == VyxAVPacket::kTypeVideo && m_skipUntilKeyFrame) {
        if (!isKeyFrame(packet)) {
            delete packet;
            ++m_dropped;
            return false;
        }
        m_skipUntilKeyFrame = false;
    }
    m_packets.append(packet);
    return trim(nowUs);
}

VyxAVPacket *VyxSendBacklog::takeFirst()
{
    return m_packets.isEmpty() ? nullptr : m_packets.takeFirst();
}

int64_t VyxSendBacklog::waitedMs(int64_t nowUs) const
{
    return m_packets.isEmpty() ? 0 : (nowUs - m_packets.first()->queuedAtUs) / 1000;
}

bool VyxSendBacklog::audioOverflows(int64_t nowUs) const
{
    for (const VyxAVPacket *packet : qAsConst(m_packets)) {
        if (packet->type == VyxAVPacket::kTypeAudio)
            return (nowUs - packet->queuedAtUs) / 1000 > kMaxAudioBacklogMs;   // the oldest audio
    }
    return false;
}

// Over the bound: when a key frame within the bound waits, every picture before it
// goes (the decoder restarts from that key frame). Otherwise every picture goes and
// arriving ones follow until the next key frame, which the caller asks for; only
// when dropping begins, so the encoder is not asked for a key frame per packet.
bool VyxSendBacklog::trim(int64_t nowUs)
{
    if (waitedMs(nowUs) <= kMaxBacklogMs)
        return false;
    const int64_t cutoffUs = nowUs - kMaxBacklogMs * 1000;
    for (int index = m_packets.size() - 1; index >= 0 && m_packets[index]->queuedAtUs >= cutoffUs; --index) {
        if (isKeyFrame(m_packets[index])) {
            dropVideoBefore(index);
            return false;
        }
    }
    dropVideoBefore(m_packets.size());
    const bool began = !m_skipUntilKeyFrame;
    m_skipUntilKeyFrame = true;
    return began;
}

void VyxSendBacklog::dropVideoBefore(int index)
{
    QList<VyxAVPacket *> kept;
    for (int i = 0; i < m_packets.size(); ++i) {
        VyxAVPacket *packet = m_packets[i];
        if (i < index && packet->type == VyxAVPacket::kTypeVideo) {
            delete packet;
            ++m_dropped;
        } else {
            kept.append(packet);
        }
    }
    m_packets.swap(kept);
}
