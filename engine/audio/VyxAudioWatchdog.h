#pragma once

#include <cstdint>

// Tells a working microphone from one that has failed, by the samples alone: a
// device whose server went away either stops calling back or calls back in a
// tight loop with whatever is in its buffer. Either would stall or race the
// broadcast's clock, which audio drives.
//
// Not locked: the audio capture keeps it under its PCM lock.
class VyxAudioWatchdog
{
public:
    enum Verdict { Healthy, Stopped, ImpossibleRate };

    // No block for this long means the samples have stopped: blocks come every
    // 13-105 ms at the rates and frame sizes the encoders use, and a machine under
    // load may hold the callback for a second; the lecturer still learns of a
    // dead microphone within two seconds.
    static const int64_t kSilenceLimitUs = 1500 * 1000;
    // The first block may take longer while the device starts.
    static const int64_t kStartLimitUs = 3000 * 1000;
    // A device may run fast by a few per cent and deliver a burst at its start;
    // half again the sample rate plus half a second of samples is beyond both.
    static constexpr double kMaxRateFactor = 1.5;
    static const int64_t kRateSlackUs = 500 * 1000;

    // The stream has started at startUs with this sample rate (frames per second).
    void start(int sampleRate, int64_t startUs);
    // A block of frames arrived at nowUs. ImpossibleRate when the frames delivered
    // since the first block are more than the device can have recorded.
    Verdict blockArrived(int64_t frames, int64_t nowUs);
    // Stopped when no block came for too long; Healthy otherwise.
    Verdict check(int64_t nowUs) const;

private:
    int m_sampleRate = 0;
    int64_t m_startUs = 0;
    int64_t m_firstBlockUs = -1;
    int64_t m_lastBlockUs = -1;
    int64_t m_framesSinceFirst = 0;   // frames after the first block
};
