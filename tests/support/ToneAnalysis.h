#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Test helpers for audio: make a known sine, decode a media file with ffmpeg to
// raw PCM, and measure the tone that came back (frequency by interpolated zero
// crossings, level by RMS, purity by a Goertzel filter at the expected frequency).
class ToneAnalysis
{
public:
    // Interleaved signed 16-bit little-endian PCM, the same sine on every channel.
    // amplitude is in sample units (full scale 32767); firstFrame continues a
    // sine across calls without a phase jump.
    static QByteArray sinePcm16(int sampleRate, int channels, double frequencyHz, double amplitude,
                                int frames, qint64 firstFrame = 0);

    struct Decoded
    {
        bool ok = false;        // ffmpeg ran to its end with exit status 0
        QByteArray pcm;         // s16le at the asked rate and channel count
        QString errors;         // everything ffmpeg said at level "error" (empty when clean)
    };
    // Decodes a file (or, with inputFormat, a raw stream such as "aac" or "mp3") to
    // PCM at sampleRate and channels, resampling as needed. Bounded in time.
    static Decoded decodeToPcm16(const QString &path, int sampleRate, int channels,
                                 const QString &inputFormat = QString());

    struct Tone
    {
        double frequencyHz = 0.0;
        double amplitude = 0.0;      // peak amplitude of an equivalent sine: RMS x sqrt(2)
        double toneShare = 0.0;      // share of the signal's power at the asked frequency, 0 to 1
        int samples = 0;             // samples measured (one channel)
    };
    // Measures one channel of interleaved 16-bit PCM, leaving out skipSeconds at
    // both ends (encoder priming and the last partial frames).
    static Tone measure(const QByteArray &pcm, int sampleRate, int channels, int channel,
                        double expectedHz, double skipSeconds = 0.2);

    // ffmpeg on PATH, or empty.
    static QString ffmpegPath();
};
