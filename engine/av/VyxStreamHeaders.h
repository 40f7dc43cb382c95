#pragma once

class VyxAVPacket;

// The two sequence-header packets, which do not travel through the queue. Written
// while publishing starts, before the publishing thread connects, and cleared after
// every pipeline thread has ended: no lock. Owns the packets stored in it.
class VyxStreamHeaders
{
public:
    static VyxStreamHeaders *instance();

    void setVideoSh(VyxAVPacket *packet);
    void setAudioSh(VyxAVPacket *packet);
    void clear();

    VyxAVPacket *videoSh = nullptr;
    VyxAVPacket *audioSh = nullptr;
};
