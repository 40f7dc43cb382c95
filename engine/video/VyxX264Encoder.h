#pragma once

#include <QByteArray>
#include <QSize>

#include <cstdint>
// x264.h uses the fixed-width integer types without including their header.
#include <x264.h>

class VyxAVPacket;

// A thin wrapper over x264: opens the encoder from the settings, stores the AVC
// sequence header, and encodes one I420 picture at a time into the oldest video
// placeholder that is not ready yet. The encoder's SEI message travels in front of
// the first picture's NAL units: a video message holding no picture is invalid
// data to decoders. init and fini run on the GUI thread, encode on the encoder
// thread.
class VyxX264Encoder
{
public:
    VyxX264Encoder();
    ~VyxX264Encoder();
    VyxX264Encoder(const VyxX264Encoder &) = delete;
    VyxX264Encoder &operator=(const VyxX264Encoder &) = delete;

    // Results of encode besides 0 (a picture was queued).
    static const int kEncodeFailed = -1;
    static const int kEncodeDelayed = -2;

    // 0 on success, -1 when the settings give no valid picture or x264 refuses them
    // (nothing is then stored or queued and every encode fails).
    int init();
    // i420 holds three tightly packed planes of width x height (see size()).
    int encode(const uint8_t *i420, int64_t pts, void *placeholder);
    void fini();

    bool isOpen() const { return m_encoder != nullptr; }
    QSize size() const;
    // The parameters x264 was opened with; null before init. For tests.
    const x264_param_t *parameters() const { return m_params; }

private:
    bool fillParameters();
    void storeHeaders();
    void writePicture(VyxAVPacket *packet, const x264_nal_t *nals, int nalCount,
                      const x264_picture_t &output);

    x264_param_t *m_params = nullptr;
    // Our own picture structure: its planes point into the caller's buffer, so it is
    // never allocated or cleaned through x264.
    x264_picture_t *m_picture = nullptr;
    x264_t *m_encoder = nullptr;
    int m_frameCounter = 0;
    // The SEI NAL unit from the headers, with its 4-byte length, until the first
    // picture carries it.
    QByteArray m_pendingSei;
};
