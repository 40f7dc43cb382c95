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
    if (packet->type == VyxAVPacket::kTypeVideo && m_skipUntilKeyFrame)
        return skipOrResume(packet, nowUs);
    m_packets.append(packet);
    return trim(nowUs);
}

// While pictures are skipped, a key frame ends the skip, unless the sound itself
// is still behind: then the link has no room for pictures yet, and the key frame
// goes too. The encoder is asked again for one once the sound has caught up, so
// that the picture comes back soon, and not for one per frame while it lags.
bool VyxSendBacklog::skipOrResume(VyxAVPacket *packet, int64_t nowUs)
{
    const bool soundBehind = audioBehind(nowUs);
    if (isKeyFrame(packet) && !soundBehind) {
        m_skipUntilKeyFrame = false;
        m_askWhenSoundCatchesUp = false;
        m_packets.append(packet);
        return trim(nowUs);
    }
    if (isKeyFrame(packet))
        m_askWhenSoundCatchesUp = true;
    delete packet;
    ++m_dropped;
    if (soundBehind || !m_askWhenSoundCatchesUp)
        return false;
    m_askWhenSoundCatchesUp = false;
    return true;
}

VyxAVPacket *VyxSendBacklog::takeFirst()
{
    return m_packets.isEmpty() ? nullptr : m_packets.takeFirst();
}

int64_t VyxSendBacklog::waitedMs(int64_t nowUs) const
{
    return m_packets.isEmpty() ? 0 : (nowUs - m_packets.first()->queuedAtUs) / 1000;
}

int64_t VyxSendBacklog::audioWaitedMs(int64_t nowUs) const
{
    for (const VyxAVPacket *packet : qAsConst(m_packets)) {
        if (packet->type == VyxAVPacket::kTypeAudio)
            return (nowUs - packet->queuedAtUs) / 1000;   // the oldest audio
    }
    return 0;
}

bool VyxSendBacklog::audioBehind(int64_t nowUs) const
{
    return audioWaitedMs(nowUs) > kMaxBacklogMs;
}

bool VyxSendBacklog::audioOverflows(int64_t nowUs) const
{
    return audioWaitedMs(nowUs) > kMaxAudioBacklogMs;
}

// Over the bound: when a key frame within the bound waits, every picture before it
// goes (the decoder restarts from that key frame), as long as that leaves the sound
// within the bound. Otherwise every picture goes and arriving ones follow until the
// next key frame, which the caller asks for; only when dropping begins, so the
// encoder is not asked for a key frame per packet. A link that cannot carry the
// sound and the key frames together thus carries the sound alone.
bool VyxSendBacklog::trim(int64_t nowUs)
{
    if (waitedMs(nowUs) <= kMaxBacklogMs)
        return false;
    const int64_t cutoffUs = nowUs - kMaxBacklogMs * 1000;
    for (int index = m_packets.size() - 1; index >= 0 && m_packets[index]->queuedAtUs >= cutoffUs; --index) {
        if (isKeyFrame(m_packets[index])) {
            dropVideoBefore(index);
            if (!audioBehind(nowUs))
                return false;
            break;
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
