/*
 * Makes known sine test signals and measures the audio that comes back after encoding. sinePcm16
 * writes interleaved signed 16-bit little-endian PCM, and decodeToPcm16 runs ffmpeg to turn a file
 * or raw stream back into that layout at the asked rate and channel count. measure then takes one
 * channel with both ends trimmed and derives three figures from it: RMS level, frequency from
 * interpolated upward zero crossings, and the share of power a Goertzel filter finds at the
 * expected frequency. The helpers in the anonymous namespace are pure functions and share no
 * state.
 */
#include "ToneAnalysis.h"

#include "TestEnvironment.h"

#include <QtEndian>
#include <QVector>

#include <cmath>

namespace {
const double kPi = 3.14159265358979323846;
// A decode of a few seconds of audio takes well under a second; this only bounds a hang.
const int kDecodeTimeoutMs = 60000;
// Zero crossings count only after the signal fell below this share of its RMS,
// so noise around zero cannot add crossings.
const double kCrossingHysteresis = 0.25;

// Integer division drops any trailing partial frame, and skipFrames is cut from both ends; for
// example, 4000 bytes of stereo is 1000 frames, so skipFrames 100 keeps frames 100 to 899, which
// is 800 samples. When skipFrames is half the frame count or more, the result is empty.
QVector<double> oneChannel(const QByteArray &pcm, int channels, int channel, int skipFrames)
{
    const int frames = pcm.size() / 2 / channels;
    QVector<double> samples;
    for (int frame = skipFrames; frame < frames - skipFrames; ++frame) {
        const char *at = pcm.constData() + (frame * channels + channel) * 2;
        samples.append(qFromLittleEndian<qint16>(at));
    }
    return samples;
}

double rmsOf(const QVector<double> &samples)
{
    double sum = 0.0;
    for (double s : samples)
        sum += s * s;
    // An empty channel gives 0 instead of dividing by zero, and measure checks for that 0 before
    // dividing by the RMS.
    return samples.isEmpty() ? 0.0 : std::sqrt(sum / samples.size());
}

// Upward zero crossings, linearly interpolated between samples.
double zeroCrossingFrequency(const QVector<double> &samples, int sampleRate, double rms)
{
    // With an RMS of 1000 the threshold is 250, so a crossing only counts after some sample has
    // dipped below -250 since the last counted crossing.
    const double hysteresis = kCrossingHysteresis * rms;
    bool armed = false;
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (int i = 1; i < samples.size(); ++i) {
        if (samples[i] < -hysteresis)
            armed = true;
        if (armed && samples[i - 1] < 0.0 && samples[i] >= 0.0) {
            // Puts the crossing where the line between the two samples meets zero; for samples
            // -100 then 300, the result is (i-1) + 100/400, a quarter of a sample past i-1.
            const double at = (i - 1) + (-samples[i - 1]) / (samples[i] - samples[i - 1]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
            armed = false;
        }
    }
    // At least two crossings are needed to span one whole period.
    if (crossings < 2)
        return 0.0;
    // The span from the first to the last crossing holds crossings-1 periods; 11 crossings from
    // sample 10.0 to sample 1010.0 at 48000 Hz give 10 * 48000 / 1000 = 480 Hz.
    return (crossings - 1) * sampleRate / (last - first);
}

// Amplitude of the component at frequencyHz (Goertzel), in sample units.
double goertzelAmplitude(const QVector<double> &samples, int sampleRate, double frequencyHz)
{
    const double coefficient = 2.0 * std::cos(2.0 * kPi * frequencyHz / sampleRate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (double s : samples) {
        const double current = s + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // This is the squared magnitude of the filter's bin, and 2 * sqrt(power) / N turns it into
    // peak amplitude. A sine of amplitude A at exactly frequencyHz gives about A. The max clamps a
    // tiny negative value left by rounding.
    const double power = previous * previous + beforePrevious * beforePrevious
                         - coefficient * previous * beforePrevious;
    return samples.isEmpty() ? 0.0 : 2.0 * std::sqrt(std::max(power, 0.0)) / samples.size();
}
}

QByteArray ToneAnalysis::sinePcm16(int sampleRate, int channels, double frequencyHz, double amplitude,
                                   int frames, qint64 firstFrame)
{
    QByteArray pcm(frames * channels * 2, '\0');
    for (int frame = 0; frame < frames; ++frame) {
        // Phase comes from the absolute frame index firstFrame + frame, so a second call starting
        // where the first one ended continues the sine without a jump.
        const double phase = 2.0 * kPi * frequencyHz * static_cast<double>(firstFrame + frame) / sampleRate;
        const auto sample = static_cast<qint16>(std::lround(amplitude * std::sin(phase)));
        for (int channel = 0; channel < channels; ++channel)
            qToLittleEndian<qint16>(sample, pcm.data() + (frame * channels + channel) * 2);
    }
    return pcm;
}

QString ToneAnalysis::ffmpegPath()
{
    return TestEnvironment::findTool(QStringLiteral("ffmpeg"));
}

ToneAnalysis::Decoded ToneAnalysis::decodeToPcm16(const QString &path, int sampleRate, int channels,
                                                  const QString &inputFormat)
{
    // -nostdin keeps ffmpeg from reading the test's standard input, and "-v error" limits standard
    // error to errors, which become Decoded::errors.
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error")};
    if (!inputFormat.isEmpty())
        arguments << QStringLiteral("-f") << inputFormat;
    // The input options come before -i and the output options after it; "-" sends the raw s16le
    // stream to standard output.
    arguments << QStringLiteral("-i") << path << QStringLiteral("-f") << QStringLiteral("s16le")
              << QStringLiteral("-ac") << QString::number(channels)
              << QStringLiteral("-ar") << QString::number(sampleRate) << QStringLiteral("-");
    const TestEnvironment::ProcessResult run = TestEnvironment::run(ffmpegPath(), arguments, kDecodeTimeoutMs);
    Decoded decoded;
    // Output is kept even when the run failed or timed out, so a caller can still look at partial
    // PCM next to the errors.
    decoded.ok = run.finished && run.exitCode == 0;
    decoded.pcm = run.standardOutput;
    decoded.errors = QString::fromUtf8(run.standardError).trimmed();
    return decoded;
}

ToneAnalysis::Tone ToneAnalysis::measure(const QByteArray &pcm, int sampleRate, int channels, int channel,
                                         double expectedHz, double skipSeconds)
{
    // skipSeconds becomes a frame count by truncation; 0.2 s at 44100 Hz skips 8820 frames at each
    // end.
    const QVector<double> samples = oneChannel(pcm, channels, channel, static_cast<int>(skipSeconds * sampleRate));
    Tone tone;
    tone.samples = samples.size();
    const double rms = rmsOf(samples);
    tone.amplitude = rms * std::sqrt(2.0);
    tone.frequencyHz = zeroCrossingFrequency(samples, sampleRate, rms);
    const double toneAmplitude = goertzelAmplitude(samples, sampleRate, expectedHz);
    // A sine's power is amplitude squared over 2, and the signal's total power is RMS squared, so
    // a pure tone at expectedHz gives about 1. Silence leaves toneShare at 0.
    if (rms > 0.0)
        tone.toneShare = (toneAmplitude * toneAmplitude / 2.0) / (rms * rms);
    return tone;
}
