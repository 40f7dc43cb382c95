#include "FlvMetaData.h"

namespace {
const int kAacCodecId = 10;           // FLV SoundFormat of AAC
const int kAvcCodecId = 7;            // FLV CodecID of AVC
const int kSamplesPerAacFrame = 1024;
}

FlvMetaData::FlvMetaData()
    : audioCodecId(kAacCodecId),
      audioDataRateKbps(0),
      audioSampleRate(0),
      audioSampleSize(kSamplesPerAacFrame),
      frameRate(0),
      height(0),
      stereo(false),
      videoCodecId(kAvcCodecId),
      videoDataRateKbps(0),
      width(0)
{
}
