#pragma once

#include "VyxAudioEncoderAbstract.h"

#include <QByteArray>

struct lame_global_struct;
typedef struct lame_global_struct lame_global_flags;

// Constant-bitrate MP3 through LAME. Each body is one FLV tag byte (sound format 2)
// followed by whatever MP3 data LAME returned for the frame.
class VyxAudioEncoder_MP3 : public VyxAudioEncoderAbstract
{
public:
    VyxAudioEncoder_MP3();
    ~VyxAudioEncoder_MP3() override;
    VyxAudioEncoder_MP3(const VyxAudioEncoder_MP3 &) = delete;
    VyxAudioEncoder_MP3 &operator=(const VyxAudioEncoder_MP3 &) = delete;

    void fini() override;
    bool encode(const QByteArray &pcm, QByteArray &out) override;

    // The FLV tag byte for MP3 at this rate and channel count. FLV can name only
    // 44100, 22050 and 11025 Hz; any other rate is tagged 44100, as FLV muxers do,
    // since the MP3 frame headers carry the real rate.
    static unsigned char flvTagByte(int sampleRate, int channels);

protected:
    bool openLibrary() override;
    int samplesPerChannel() const override;   // LAME's frame size

private:
    lame_global_flags *m_lame_global_flags = nullptr;
};
