#pragma once

#include <QByteArray>

// One audio encoder as the audio capture drives it: initialised once, then fed one
// frame of interleaved signed 16-bit little-endian PCM at a time. The bytes an
// encoder appends are already a complete FLV audio tag body, tag byte(s) included.
class VyxAudioEncoderAbstract
{
public:
    static const int kKindAac = 0;
    static const int kKindMp3 = 1;

    virtual ~VyxAudioEncoderAbstract() = default;

    // bitrate in bit/s for all channels.
    virtual bool init(int sampleRate, int channels, int bitrate) = 0;
    // Releases what init acquired; safe to call twice or after a failed init.
    virtual void fini() = 0;
    // false on failure; true with `out` untouched when the encoder held the frame back.
    virtual bool encode(const QByteArray &pcm, QByteArray &out) = 0;
    // PCM bytes of one frame, all channels.
    virtual int getFrameSize() = 0;
    // How far one frame advances the audio clock, in milliseconds.
    virtual float getFrameDuration() = 0;

    int kind = kKindAac;  // the capture stores a sequence header only for AAC
};
