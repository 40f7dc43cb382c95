/*
 * Encodes one PCM frame at a time into constant-bitrate MP3 through LAME and prefixes each result
 * with an FLV tag byte. The base init keeps the rate, channels and bitrate and then calls
 * openLibrary, which builds the LAME state from them. The frame size LAME settles on comes back
 * through samplesPerChannel, so every encode call must be given exactly that many samples per
 * channel. fini may run any number of times; the destructor relies on that.
 */
#include "VyxAudioEncoder_MP3.h"

#include "VyxLog.h"

#include <lame/lame.h>

#include <vector>

namespace {
// FLV audio tag byte fields (sound format, rate, size, type).
const int kFlvSoundFormatMp3 = 2;
// Codes for FLV's two-bit rate field: 3 names 44100 Hz, 2 names 22050 and 1 names 11025.
const int kFlvRate44k = 3;
const int kFlvRate22k = 2;
const int kFlvRate11k = 1;
const int kFlvSample16Bit = 1;

// LAME's documented worst case for one call's output: 1.25 x samples + 7200 bytes.
int worstCaseMp3Bytes(int samplesPerChannel)
{
    // Integer division truncates before the constant is added: 1152 samples give 1152 * 5 / 4 +
    // 7200 = 8640 bytes.
    return samplesPerChannel * 5 / 4 + 7200;
}
}

VyxAudioEncoder_MP3::VyxAudioEncoder_MP3()
{
    kind = kKindMp3;
}

VyxAudioEncoder_MP3::~VyxAudioEncoder_MP3()
{
    // Because fini is idempotent, an explicit fini followed by destruction closes LAME only once.
    VyxAudioEncoder_MP3::fini();
}

bool VyxAudioEncoder_MP3::openLibrary()
{
    VYX_TRACE("mp3 sample_rate=%d, channel=%d, bitrate=%d", m_sampleRate, m_channels, m_bitrate);
    m_lame_global_flags = lame_init();
    if (m_lame_global_flags == nullptr)
        return false;
    lame_set_in_samplerate(m_lame_global_flags, m_sampleRate);
    lame_set_out_samplerate(m_lame_global_flags, m_sampleRate);
    // LAME encodes one or two channels; it refuses more here rather than failing every frame.
    if (lame_set_num_channels(m_lame_global_flags, m_channels) < 0) {
        VYX_ERROR("lame_set_num_channels failed");
        // The base expects a failed openLibrary to have released what it acquired, so the LAME
        // state is closed here.
        fini();
        return false;
    }
    lame_set_mode(m_lame_global_flags, STEREO);
    lame_set_bWriteVbrTag(m_lame_global_flags, 0);        // a live stream has no header frame to fix up
    lame_set_disable_reservoir(m_lame_global_flags, 1);   // each frame stands alone
    lame_set_VBR(m_lame_global_flags, vbr_off);
    // LAME takes kbit/s and integer division truncates, so 128000 becomes 128 and 127999 becomes
    // 127.
    lame_set_brate(m_lame_global_flags, m_bitrate / 1000);
    // A frame size below 1 is refused, so getFrameSize is never 0 after a successful init.
    if (lame_init_params(m_lame_global_flags) < 0 || samplesPerChannel() < 1) {
        VYX_ERROR("lame_init_params failed");
        fini();
        return false;
    }
    return true;
}

int VyxAudioEncoder_MP3::samplesPerChannel() const
{
    return m_lame_global_flags != nullptr ? lame_get_framesize(m_lame_global_flags) : 0;
}

unsigned char VyxAudioEncoder_MP3::flvTagByte(int sampleRate, int channels)
{
    int rate = kFlvRate44k;
    // Only exact rates match. For example, 48000 Hz stereo gives 2<<4 | 3<<2 | 1<<1 | 1 = 0x2F,
    // and 22050 Hz mono gives 0x2A.
    if (sampleRate == 22050)
        rate = kFlvRate22k;
    else if (sampleRate == 11025)
        rate = kFlvRate11k;
    // Any channel count other than 2 is tagged mono.
    const int stereo = channels == 2 ? 1 : 0;
    return static_cast<unsigned char>(kFlvSoundFormatMp3 << 4   // bits 7-4: sound format
                                      | rate << 2                // bits 3-2: sampling rate
                                      | kFlvSample16Bit << 1     // bit 1: 16-bit samples
                                      | stereo);                 // bit 0: mono or stereo
}

bool VyxAudioEncoder_MP3::encode(const QByteArray &pcm, QByteArray &out)
{
    const int frameBytes = getFrameSize();
    if (m_lame_global_flags == nullptr || pcm.size() != frameBytes) {
        VYX_ERROR("mp3 data is too not equa to %d", frameBytes);
        return false;
    }
    const int samples = samplesPerChannel();
    std::vector<unsigned char> mp3(static_cast<size_t>(worstCaseMp3Bytes(samples)));
    // The bytes are read as interleaved 16-bit samples; samples counts them per channel.
    auto *pcmSamples = reinterpret_cast<short *>(const_cast<char *>(pcm.constData()));
    int encodedBytes = -1;
    // Only one or two channels have an encode path; any other count keeps -1 and the frame fails.
    if (m_channels == 2)
        encodedBytes = lame_encode_buffer_interleaved(m_lame_global_flags, pcmSamples, samples,
                                                      mp3.data(), static_cast<int>(mp3.size()));
    else if (m_channels == 1)
        encodedBytes = lame_encode_buffer(m_lame_global_flags, pcmSamples, nullptr, samples,
                                          mp3.data(), static_cast<int>(mp3.size()));
    if (encodedBytes < 0) {
        VYX_ERROR("lame_encode_buffer_interleaved_ieee_float failed.");
        return false;
    }
    // LAME can keep a frame back; out stays untouched and the call still succeeds.
    if (encodedBytes == 0) {
        VYX_TRACE("frame delayed in libmp3lame.");
        return true;
    }
    out.append(static_cast<char>(flvTagByte(m_sampleRate, m_channels)));
    out.append(reinterpret_cast<const char *>(mp3.data()), encodedBytes);
    return true;
}

void VyxAudioEncoder_MP3::fini()
{
    // The pointer is reset after closing, so a second call does nothing.
    if (m_lame_global_flags != nullptr)
        lame_close(m_lame_global_flags);
    m_lame_global_flags = nullptr;
}
