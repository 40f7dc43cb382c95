#pragma once

#include "VyxAudioEncoderAbstract.h"

#include <QByteArray>

typedef void *faacEncHandle;

// AAC-LC through FAAC, raw frames (no ADTS headers), with the AAC sequence header
// (0xAF 0x00 + AudioSpecificConfig) kept as extra data for the stream-header store.
class VyxAudioEncoder_AAC : public VyxAudioEncoderAbstract
{
public:
    VyxAudioEncoder_AAC();
    ~VyxAudioEncoder_AAC() override;
    VyxAudioEncoder_AAC(const VyxAudioEncoder_AAC &) = delete;
    VyxAudioEncoder_AAC &operator=(const VyxAudioEncoder_AAC &) = delete;

    void fini() override;
    bool encode(const QByteArray &pcm, QByteArray &out) override;
    float getFrameDuration() override;

    QByteArray getExtradata() const { return m_extraData; }

protected:
    bool openLibrary() override;
    int samplesPerChannel() const override;

private:
    bool configure();
    void readDecoderSpecificInfo();

    unsigned long m_inputSamples = 0;       // samples per encoder call, all channels
    unsigned long m_maxOutputBytes = 0;     // largest frame FAAC can return
    faacEncHandle m_encoder = nullptr;
    unsigned char *m_outputBuffer = nullptr;  // m_maxOutputBytes bytes
    QByteArray m_extraData;
};
