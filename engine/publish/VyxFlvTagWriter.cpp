#include "VyxFlvTagWriter.h"

namespace {
const int kFlvVersion = 1;
const int kFlagsAudioAndVideo = 0x05;   // said whatever is recorded: players expect both
const int kFrameKeyAvc = 0x17;          // key frame (1) << 4 | AVC (7)
const int kAvcPacketSequenceHeader = 0x00;
const int kAvcConfigurationVersion = 0x01;
const int kNalLengthFourBytes = 0xFF;   // 6 bits reserved (all 1), NAL length size - 1 = 3
const int kOneSps = 0xE1;               // 3 bits reserved (all 1), 1 SPS
const int kOnePps = 0x01;

// The byte at index of an SPS, 0 when the SPS is too short to have it.
int spsByte(const MString &sps, int index)
{
    return sps.size() > index ? static_cast<uint8_t>(sps[index]) : 0;
}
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

MStream VyxFlvTagWriter::avcSequenceHeaderBody(const MString &sps, const MString &pps)
{
    MStream body;
    body.write1Bytes(kFrameKeyAvc);                 // frame type and codec: key frame, AVC
    body.write1Bytes(kAvcPacketSequenceHeader);     // AVC packet type: sequence header
    body.write3Bytes(0);                            // composition time
    body.write1Bytes(kAvcConfigurationVersion);     // configurationVersion
    body.write1Bytes(spsByte(sps, 1));              // AVCProfileIndication (profile_idc)
    body.write1Bytes(spsByte(sps, 2));              // profile_compatibility (constraint flags)
    body.write1Bytes(spsByte(sps, 3));              // AVCLevelIndication (level_idc)
    body.write1Bytes(kNalLengthFourBytes);          // lengthSizeMinusOne = 3
    body.write1Bytes(kOneSps);                      // numOfSequenceParameterSets = 1
    body.write2Bytes(sps.size());                   // SPS length
    body.append(sps);                               // SPS NAL unit
    body.write1Bytes(kOnePps);                      // numOfPictureParameterSets = 1
    body.write2Bytes(pps.size());                   // PPS length
    body.append(pps);                               // PPS NAL unit
    return body;
}
