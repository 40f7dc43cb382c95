#pragma once

#include <cstdint>
#include <deque>

// When the samples of a capture device were taken, on the steady clock. A device
// delivers blocks of samples at its own pace; a block reaches the program a little
// after its last sample was taken, never before, and sometimes late when the
// system is busy. The earliest arrival over a recent window, less the device's
// latency, therefore gives the moment of sample 0; the window lets the estimate
// follow the slow drift between the device's clock and the steady clock.
// Not locked: its owner guards it (the audio capture, under its PCM lock).
class VyxSampleClock
{
public:
    void reset(int sampleRate, int64_t deviceLatencyUs);
    // A block arrived at arrivalUs; totalFrames counts every frame delivered so
    // far, this block included.
    void blockArrived(int64_t totalFrames, int64_t arrivalUs);
    bool isKnown() const { return !m_window.empty(); }
    // The steady time at which frame frameIndex was taken (0 while unknown).
    int64_t wallUsOfFrame(int64_t frameIndex) const;

private:
    struct Estimate
    {
        int64_t totalFrames;
        int64_t startUs;  // estimated steady time of frame 0 from this block
    };

    int m_sampleRate = 44100;
    int64_t m_deviceLatencyUs = 0;
    // Arrivals of the last blocks; the front is always the earliest estimate.
    std::deque<Estimate> m_window;
};
