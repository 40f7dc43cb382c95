#pragma once

#include <QByteArray>

// Finds a tone in interleaved signed 16-bit PCM.
class PcmTone
{
public:
    // Share (0 to 1) of the first channel's energy that lies at frequencyHz, when
    // the bytes are read with this rate and channel count. A pure tone read with
    // the right layout gives nearly 1; read at a wrong rate or channel count the
    // tone lands elsewhere and the share is nearly 0.
    static double shareAt(const QByteArray &pcm, int sampleRate, int channels, double frequencyHz);
};
