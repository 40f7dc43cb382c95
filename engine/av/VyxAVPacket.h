#pragma once

#include "MStream.h"

#include <cstdint>

// One FLV tag body on its way from an encoder through the packet queue to the
// publishing thread. dts is the RTMP message time stamp and the FLV tag time.
class VyxAVPacket
{
public:
    static const uint8_t kTypeAudio = 8;
    static const uint8_t kTypeVideo = 9;

    explicit VyxAVPacket(uint8_t tagType) : type(tagType) {}
    virtual ~VyxAVPacket() = default;
    VyxAVPacket(const VyxAVPacket &) = delete;
    VyxAVPacket &operator=(const VyxAVPacket &) = delete;

    MStream payload;
    uint8_t type;
    int64_t pts = 0;   // always 0; not used
    int64_t dts = 0;   // milliseconds
    bool ready = false;
    bool captured = false;  // video placeholders: a frame is attached
    int64_t queuedAtUs = 0;  // steady time of enqueue (steadyNowUs), set by the queue
};
