#include "VyxAudioEncoder_AAC.h"

#include "VyxLog.h"

#include <faac.h>

#include <cstdlib>

namespace {
// Quantizer quality in percent: FAAC's default; bitrate is what limits the size.
const unsigned long kQuantizerQuality = 100;
// FAAC 1.30 writes TNS data that decoders reject (ffmpeg: "TNS filter order ... is
// greater than maximum 12") for steady tones at sample rates below 32 kHz, and each
// such frame is lost; below this rate TNS stays off.
const int kMinTnsSampleRate = 32000;
const unsigned char kAacTagByte = 0xAF;     // sound format 10 (AAC), 44 kHz, 16-bit, stereo
const unsigned char kAacSequenceHeader = 0x00;
const unsigned char kAacRawFrame = 0x01;
}

VyxAudioEncoder_AAC::VyxAudioEncoder_AAC()
{
    kind = kKindAac;
}

VyxAudioEncoder_AAC::~VyxAudioEncoder_AAC()
{
    // fini is idempotent: an owner that forgot it leaks nothing.
    VyxAudioEncoder_AAC::fini();
}

bool VyxAudioEncoder_AAC::openLibrary()
{
    m_encoder = faacEncOpen(static_cast<unsigned long>(m_sampleRate), static_cast<unsigned int>(m_channels),
                            &m_inputSamples, &m_maxOutputBytes);
    if (m_encoder == nullptr) {
        VYX_ERROR("faacEncOpen failed");
        return false;
    }
    // Compare with the version of the header we were built with: FAAC raises it
    // between releases, and a literal would refuse every later library.
    faacEncConfigurationPtr config = faacEncGetCurrentConfiguration(m_encoder);
    if (config == nullptr || config->version != FAAC_CFG_VERSION) {
        faacEncClose(m_encoder);
        m_encoder = nullptr;
        VYX_ERROR("faacEncGetCurrentConfiguration failed");
        return false;
    }
    m_outputBuffer = new unsigned char[m_maxOutputBytes];
    if (!configure()) {
        VYX_ERROR("faacEncSetConfiguration failed");
        return false;
    }
    readDecoderSpecificInfo();
    return true;
}

bool VyxAudioEncoder_AAC::configure()
{
    faacEncConfigurationPtr config = faacEncGetCurrentConfiguration(m_encoder);
    config->mpegVersion = MPEG4;
    config->aacObjectType = LOW;
    config->allowMidside = 1;
    config->useLfe = 1;
    config->useTns = m_sampleRate >= kMinTnsSampleRate ? 1 : 0;
    config->bitRate = static_cast<unsigned long>(m_bitrate / m_channels);  // per channel
    config->bandWidth = 0;                     // the library's choice
    config->quantqual = kQuantizerQuality;
    config->outputFormat = RAW_STREAM;         // FAAC's default is ADTS
    config->inputFormat = FAAC_INPUT_16BIT;    // FAAC's default is 32-bit
    config->shortctl = SHORTCTL_NORMAL;
    return faacEncSetConfiguration(m_encoder, config) != 0;
}

void VyxAudioEncoder_AAC::readDecoderSpecificInfo()
{
    unsigned char *info = nullptr;
    unsigned long infoBytes = 0;
    if (faacEncGetDecoderSpecificInfo(m_encoder, &info, &infoBytes) != 0)
        infoBytes = 0;
    VYX_TRACE("aac encoder extradata_size=%d", static_cast<int>(infoBytes));

    m_extraData.clear();
    m_extraData.append(static_cast<char>(kAacTagByte));          // AAC, 44 kHz, 16-bit, stereo
    m_extraData.append(static_cast<char>(kAacSequenceHeader));   // AACPacketType 0
    if (info != nullptr && infoBytes > 0)
        m_extraData.append(reinterpret_cast<const char *>(info), static_cast<int>(infoBytes));  // AudioSpecificConfig
    free(info);  // FAAC allocates it with malloc
}

int VyxAudioEncoder_AAC::samplesPerChannel() const
{
    return m_channels > 0 ? static_cast<int>(m_inputSamples) / m_channels : 0;
}

float VyxAudioEncoder_AAC::getFrameDuration()
{
    const float durationMs = frameDurationMs();
    VYX_TRACE("AAC frame duration=%f, sample_rate=%d", static_cast<double>(durationMs), m_sampleRate);
    return durationMs;
}

bool VyxAudioEncoder_AAC::encode(const QByteArray &pcm, QByteArray &out)
{
    const int frameBytes = getFrameSize();
    if (m_encoder == nullptr || pcm.size() != frameBytes) {
        VYX_ERROR("aac data is too not equal to %d", frameBytes);
        return false;
    }
    // With 16-bit input FAAC reads the buffer as shorts despite its int32 type.
    auto *samples = reinterpret_cast<int32_t *>(const_cast<char *>(pcm.constData()));
    const int encodedBytes = faacEncEncode(m_encoder, samples, static_cast<unsigned int>(m_inputSamples),
                                           m_outputBuffer, static_cast<unsigned int>(m_maxOutputBytes));
    VYX_INFO("aac ori data %d , encode data %d", pcm.size(), encodedBytes);
    if (encodedBytes < 0) {
        VYX_ERROR("faacEncEncode failed, aac ori data %d , encode data %d", pcm.size(), encodedBytes);
        return false;
    }
    if (encodedBytes == 0) {
        VYX_TRACE("audio frame delayed in encoder.");
        return true;
    }
    out.append(static_cast<char>(kAacTagByte));    // AAC, 44 kHz, 16-bit, stereo
    out.append(static_cast<char>(kAacRawFrame));   // AACPacketType 1: raw frame
    out.append(reinterpret_cast<const char *>(m_outputBuffer), encodedBytes);
    return true;
}

void VyxAudioEncoder_AAC::fini()
{
    if (m_encoder != nullptr)
        faacEncClose(m_encoder);
    m_encoder = nullptr;
    delete[] m_outputBuffer;
    m_outputBuffer = nullptr;
}
