#pragma once

#include <QList>
#include <cstdint>

class VyxAVPacket;

// The packets taken from the queue and not yet sent, bounded by how long the oldest
// has waited since it was queued: that is how far the audience falls behind the
// lecturer, whereas a burst of stream time handed over at once (an encoder
// catching up, say) is no sign of a slow network. When
// the network cannot keep up, video goes first and audio never: the rest of the
// group of pictures is dropped up to the next key frame (a decoder shown a
// picture whose reference is missing shows garbage until the next key frame, so
// nothing between is worth sending), and the encoder is asked for a key frame so
// that the picture comes back soon. While the sound itself waits beyond the bound,
// key frames go too: a link too slow for both carries the sound alone. A link
// that recovers simply empties it.
//
// Owned and used by the publishing thread only; owns the packets it holds.
class VyxSendBacklog
{
public:
    // How long a packet may wait to be sent: beyond a key frame's own send time
    // on a slow uplink (about a second at 500 kbit/s), short enough that the
    // audience stays within a few seconds of the lecturer.
    static const int64_t kMaxBacklogMs = 3000;
    // Audio waiting this long means the link cannot even carry the sound: the
    // broadcast cannot go on.
    static const int64_t kMaxAudioBacklogMs = 10000;

    VyxSendBacklog() = default;
    ~VyxSendBacklog();
    VyxSendBacklog(const VyxSendBacklog &) = delete;
    VyxSendBacklog &operator=(const VyxSendBacklog &) = delete;

    // Takes ownership; applies the drop policy at nowUs (steady time, as the
    // packets' queuedAtUs). True when the encoder should be asked for a key frame
    // (dropping has just begun).
    bool append(VyxAVPacket *packet, int64_t nowUs);
    // The oldest packet, ownership to the caller; null when empty.
    VyxAVPacket *takeFirst();
    bool isEmpty() const { return m_packets.isEmpty(); }
    int size() const { return m_packets.size(); }

    // How long the oldest packet has waited at nowUs; 0 when empty.
    int64_t waitedMs(int64_t nowUs) const;
    // True when an audio packet has waited more than kMaxAudioBacklogMs.
    bool audioOverflows(int64_t nowUs) const;
    // True while video is dropped until the next key frame.
    bool isDropping() const { return m_skipUntilKeyFrame; }
    // Video frames dropped so far.
    int64_t droppedFrames() const { return m_dropped; }

    static bool isKeyFrame(const VyxAVPacket *packet);

private:
    bool skipOrResume(VyxAVPacket *packet, int64_t nowUs);
    bool trim(int64_t nowUs);
    int64_t audioWaitedMs(int64_t nowUs) const;
    // The oldest sound has waited beyond the bound: no room for pictures.
    bool audioBehind(int64_t nowUs) const;
    void dropVideoBefore(int index);

    QList<VyxAVPacket *> m_packets;
    bool m_skipUntilKeyFrame = false;
    // A key frame went while the sound lagged: ask for another once it no longer does.
    bool m_askWhenSoundCatchesUp = false;
    int64_t m_dropped = 0;
};
