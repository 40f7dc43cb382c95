#include "VyxFlvTagWriter.h"

namespace {
const int kFlvVersion = 1;
const int kFlagsAudioAndVideo = 0x05;   // said whatever is recorded: players expect both
}

MStream VyxFlvTagWriter::fileHeader()
{
    MStream header;
    header.append("FLV", 3);                     // signature
    header.write1Bytes(kFlvVersion);             // version
    header.write1Bytes(kFlagsAudioAndVideo);     // type flags: audio (0x04) | video (0x01)
    header.write4Bytes(9);                       // header size
    header.write4Bytes(0);                       // previous-tag size of the (absent) tag 0
    return header;
}

MStream VyxFlvTagWriter::tag(uint8_t tagType, int64_t dtsMs, const MString &body)
{
    const uint32_t timeMs = static_cast<uint32_t>(dtsMs);   // FLV keeps the low 32 bits
    MStream tag;
    tag.write1Bytes(tagType);                               // tag type: 8, 9 or 18
    tag.write3Bytes(body.size());                           // body size, big-endian
    tag.write3Bytes(static_cast<int>(timeMs & 0xFFFFFF));   // time stamp bits 0-23
    tag.write1Bytes(static_cast<int>(timeMs >> 24));        // time stamp extension, bits 24-31
    tag.write3Bytes(0);                                     // stream id, always 0
    tag.append(body);                                       // the body
    tag.write4Bytes(body.size() + kTagHeaderBytes);         // previous-tag size
    return tag;
}
