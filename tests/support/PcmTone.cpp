#include "PcmTone.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Goertzel filter at frequencyHz over the first channel, compared with the
// channel's whole energy (for a sine at the frequency: |X|^2 = (A N / 2)^2 and
// the energy is A^2 N / 2, so 2 |X|^2 / (N energy) is 1).
double PcmTone::shareAt(const QByteArray &pcm, int sampleRate, int channels, double frequencyHz)
{
    if (sampleRate <= 0 || channels <= 0)
        return 0.0;
    const int frameBytes = channels * 2;
    const int frames = pcm.size() / frameBytes;
    if (frames == 0)
        return 0.0;
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequencyHz / sampleRate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    double energy = 0.0;
    for (int i = 0; i < frames; ++i) {
        int16_t sample;
        std::memcpy(&sample, pcm.constData() + i * frameBytes, sizeof sample);
        const double x = sample;
        energy += x * x;
        const double current = x + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    if (energy <= 0.0)
        return 0.0;
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2.0 * power / (double(frames) * energy);
}
