#pragma once

#include <QByteArray>

// One audio encoder as the audio capture drives it: initialised once, then fed one
// frame of interleaved signed 16-bit little-endian PCM at a time. The bytes an
// encoder appends are already a complete FLV audio tag body, tag byte(s) included.
//
// What every encoder does alike lives here: the format check and the values kept
// by init, and the frame's size and length from the library's samples per frame.
class VyxAudioEncoderAbstract
{
public:
    static const int kKindAac = 0;
    static const int kKindMp3 = 1;

    virtual ~VyxAudioEncoderAbstract() = default;

    // bitrate in bit/s for all channels. Refuses channel counts outside 1 to 6 and
    // rates below 1 Hz (the frame duration divides by the rate), then keeps the
    // three values and sets the library up.
    bool init(int sampleRate, int channels, int bitrate);
    // Releases what init acquired; safe to call twice or after a failed init.
    virtual void fini() = 0;
    // false on failure; true with `out` untouched when the encoder held the frame back.
    virtual bool encode(const QByteArray &pcm, QByteArray &out) = 0;
    // PCM bytes of one frame, all channels.
    virtual int getFrameSize();
    // How far one frame advances the audio clock, in milliseconds.
    virtual float getFrameDuration();

    int kind = kKindAac;  // the capture stores a sequence header only for AAC

protected:
    // The library's set-up, with the three values already kept; false on failure,
    // with what was acquired released.
    virtual bool openLibrary() = 0;
    // Samples per channel in one frame, as the library gives it; 0 before init.
    virtual int samplesPerChannel() const = 0;
    // One frame's length at the kept rate, in milliseconds; 0 before init.
    float frameDurationMs() const;

    int m_sampleRate = 0;   // Hz
    int m_channels = 0;
    int m_bitrate = 0;      // bit/s, all channels
};
