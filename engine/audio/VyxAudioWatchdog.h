#pragma once

#include <cstdint>

// Tells a working microphone from one that has failed, by the samples alone: a
// device whose server went away either stops calling back or calls back in a
// tight loop with whatever is in its buffer. Either would stall or race the
// broadcast's clock, which audio drives.
//
// An input may take a moment to settle after it is opened: a sound server's idle
// virtual sink, asked for a short latency only once the capture has connected,
// hands over one block and then nothing for up to two seconds before its samples
// flow steadily. So one pause right after the first block counts against the
// longer start limit, and the flow after it starts the input anew; a pause after
// more sound than that is a microphone that stopped. An input that delivers its
// whole sound in bursts (a test tone source renders two seconds at a time) shows
// it within its first steady second: it is named as such, not as a microphone
// racing or stopping.
//
// Not locked: the audio capture keeps it under its PCM lock.
class VyxAudioWatchdog
{
public:
    enum Verdict {
        Healthy,
        Stopped,          // no samples for too long
        ImpossibleRate,   // more samples than the device can have recorded
        Bursting,         // the input hands over its sound in bursts, not steadily
        Resumed,          // samples flow again after a pause while the input settled
    };

    // No block for this long means the samples have stopped: blocks come every
    // 13-105 ms at the rates and frame sizes the encoders use, and a machine under
    // load may hold the callback for a second; the lecturer still learns of a
    // dead microphone within two seconds.
    static const int64_t kSilenceLimitUs = 1500 * 1000;
    // At the start: the first block may take longer while the device starts, and
    // an idle sound server's sink may pause two seconds after it.
    static const int64_t kStartLimitUs = 3000 * 1000;
    // The idle sink's pause follows its first block: a block lasts 13-105 ms at
    // the encoders' rates and frame sizes. A pause after more sound than this is a stop.
    static const int64_t kStartPauseAfterAudioUs = 150 * 1000;
    // Audio delivered in one run after which the input has settled. Longer
    // than the rate check's allowance at the start (kRateSlackUs x kMaxRateFactor),
    // so a burst at the start is seen as one before the input counts as settled.
    static const int64_t kSettledAudioUs = 1000 * 1000;
    // A device may run fast by a few per cent and deliver a burst at its start;
    // half again the sample rate plus half a second of samples is beyond both.
    static constexpr double kMaxRateFactor = 1.5;
    static const int64_t kRateSlackUs = 500 * 1000;

    // The stream has started at startUs with this sample rate (frames per second).
    void start(int sampleRate, int64_t startUs);
    // A block of frames arrived at nowUs. ImpossibleRate (Bursting while the input
    // settles) when the frames delivered since the first block are more than the
    // device can have recorded; Resumed when the block ends the pause after the
    // first block: the samples before the pause are then an older run.
    Verdict blockArrived(int64_t frames, int64_t nowUs);
    // Stopped when no block came for too long; Healthy otherwise.
    Verdict check(int64_t nowUs) const;

private:
    // Starts measuring the rate afresh from a block that arrived at nowUs.
    void beginRun(int64_t nowUs);
    bool startPauseAllowed() const;

    int m_sampleRate = 0;
    int64_t m_startUs = 0;
    bool m_settled = false;
    bool m_resumed = false;           // the start's one pause is over
    int64_t m_firstBlockUs = -1;      // the block the current run's rate is measured from
    int64_t m_lastBlockUs = -1;
    int64_t m_framesSinceFirst = 0;   // frames after the run's first block
};
