#include "VyxAudioEncoderAbstract.h"

namespace {
const int kBytesPerSample = 2;   // signed 16-bit PCM
const int kMinChannels = 1;
const int kMaxChannels = 6;      // FAAC's channel configurations go up to 5.1
}

bool VyxAudioEncoderAbstract::init(int sampleRate, int channels, int bitrate)
{
    if (channels < kMinChannels || channels > kMaxChannels)
        return false;
    // A rate of 0 would time every packet at infinity, and LAME "accepts" it with
    // a frame size of 0, for which the capture would wait forever.
    if (sampleRate <= 0)
        return false;
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_bitrate = bitrate;
    return openLibrary();
}

int VyxAudioEncoderAbstract::getFrameSize()
{
    return samplesPerChannel() * kBytesPerSample * m_channels;
}

float VyxAudioEncoderAbstract::getFrameDuration()
{
    return frameDurationMs();
}

float VyxAudioEncoderAbstract::frameDurationMs() const
{
    if (m_sampleRate <= 0)
        return 0.0f;
    return static_cast<float>(samplesPerChannel() * 1000.0 / m_sampleRate);
}
