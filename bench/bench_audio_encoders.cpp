// CPU time the audio encoders spend per second of audio, for the formats and
// rates the capturer offers. The audio thread encodes in real time, so this is
// the share of one core that encoding takes while publishing.
#include "ToneAnalysis.h"
#include "VyxAudioEncoder_AAC.h"
#include "VyxAudioEncoder_MP3.h"
#include "VyxLog.h"

#include <QList>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {
// Enough audio that the start-up frames and timer resolution do not matter.
const int kSecondsOfAudio = 60;
// A steady tone at about -12 dBFS, a typical speaking level.
const double kToneHz = 440.0;
const double kToneAmplitude = 8000.0;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Case
{
    const char *format;
    int sampleRate;
    int channels;
    int bitrate;
};

void runCase(const Case &c)
{
    std::unique_ptr<VyxAudioEncoderAbstract> encoder;
    if (QByteArray(c.format) == "AAC")
        encoder.reset(new VyxAudioEncoder_AAC);
    else
        encoder.reset(new VyxAudioEncoder_MP3);
    if (!encoder->init(c.sampleRate, c.channels, c.bitrate)) {
        std::printf("%-4s %6d Hz %d ch: init failed\n", c.format, c.sampleRate, c.channels);
        return;
    }
    const int framesPerCall = encoder->getFrameSize() / 2 / c.channels;
    const qint64 totalFrames = qint64(kSecondsOfAudio) * c.sampleRate;
    // Prepare the PCM first so that only encoding is timed.
    QList<QByteArray> calls;
    for (qint64 first = 0; first + framesPerCall <= totalFrames; first += framesPerCall)
        calls.append(ToneAnalysis::sinePcm16(c.sampleRate, c.channels, kToneHz, kToneAmplitude, framesPerCall, first));

    qint64 encodedBytes = 0;
    const double start = threadCpuSeconds();
    for (const QByteArray &pcm : calls) {
        QByteArray out;
        if (!encoder->encode(pcm, out)) {
            std::printf("%-4s %6d Hz %d ch: encode failed\n", c.format, c.sampleRate, c.channels);
            return;
        }
        encodedBytes += out.size();
    }
    const double cpuSeconds = threadCpuSeconds() - start;
    const double audioSeconds = static_cast<double>(calls.size()) * framesPerCall / c.sampleRate;
    encoder->fini();
    std::printf("%-4s %6d Hz %d ch %4d kbit/s: %6.2f ms CPU per second of audio, %5.1f kbit/s out\n",
                c.format, c.sampleRate, c.channels, c.bitrate / 1000,
                cpuSeconds * 1000.0 / audioSeconds, encodedBytes * 8.0 / audioSeconds / 1000.0);
}
}

int main()
{
    VyxLog::instance()->setLevel(VyxLog::Error);
    const Case cases[] = {
        {"AAC", 44100, 2, 96000}, {"AAC", 44100, 1, 64000}, {"AAC", 22050, 2, 64000}, {"AAC", 11025, 1, 32000},
        {"MP3", 44100, 2, 128000}, {"MP3", 44100, 1, 64000}, {"MP3", 22050, 1, 64000}, {"MP3", 11025, 1, 32000},
    };
    std::printf("audio encoders, %d s of a %.0f Hz tone each\n", kSecondsOfAudio, kToneHz);
    for (const Case &c : cases)
        runCase(c);
    return 0;
}
