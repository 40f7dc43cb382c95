#include "FlvMetaData.h"

namespace {
const int kAacCodecId = 10;           // FLV SoundFormat of AAC
const int kAvcCodecId = 7;            // FLV CodecID of AVC
const int kSamplesPerAacFrame = 1024;
const int kMp3CodecId = 2;            // FLV SoundFormat of MP3
const int kBitsPerSample = 16;        // the capture's signed 16-bit samples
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

void FlvMetaData::setAudioFormat(const QString &format)
{
    const bool mp3 = format == QLatin1String("MP3");
    audioCodecId = mp3 ? kMp3CodecId : kAacCodecId;
    audioSampleSize = mp3 ? kBitsPerSample : kSamplesPerAacFrame;
}
