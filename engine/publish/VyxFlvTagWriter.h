#pragma once

#include "MStream.h"

#include <cstdint>

// Byte layout of the recording file: the 13-byte file header and one tag per body;
// and the one tag body that two places build, the H.264 sequence header.
class VyxFlvTagWriter
{
public:
    static const uint8_t kTagAudio = 8;
    static const uint8_t kTagVideo = 9;
    static const uint8_t kTagScript = 18;
    static const int kFileHeaderBytes = 13;
    static const int kTagHeaderBytes = 11;
    static const int kPreviousTagSizeBytes = 4;

    // "FLV", version 1, audio and video, header size 9, first previous-tag size 0.
    static MStream fileHeader();

    // One whole tag: header, body and the trailing previous-tag size, ready to be
    // written in a single write.
    static MStream tag(uint8_t tagType, int64_t dtsMs, const MString &body);

    // The body of the H.264 sequence header's video tag: the AVC decoder
    // configuration record of one SPS and one PPS, each given without start code
    // or length prefix. The encoder stores it and the muxer sends it.
    static MStream avcSequenceHeaderBody(const MString &sps, const MString &pps);
};
