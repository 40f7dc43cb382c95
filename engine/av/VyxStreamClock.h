#pragma once

#include <atomic>
#include <cstdint>

// The steady clock every engine thread stamps capture and play times with, in
// microseconds. Never goes back and is unaffected by changes of the system time.
int64_t steadyNowUs();

// Maps the broadcast's time stamps to the steady clock: the audio thread knows
// when the microphone sample behind a stream time was captured and publishes that
// here; the image-capture thread asks when a placeholder's time happened, so that
// the picture attached to it is the one shown at that moment, and the screen grabs
// and compositions time their passes by the frame moments. Lock-free: one writer
// of each value (the audio thread, the encoder's set-up), any number of readers.
class VyxStreamClock
{
public:
    // The clock of the broadcast under way; lives as long as the process.
    static VyxStreamClock *broadcast();

    // Unknown again, with no frame interval: no broadcast runs.
    void reset();
    // Stream time `streamMs` happened at wallUs = offset + streamMs * 1000.
    void setOffsetUs(int64_t offsetUs);
    bool isKnown() const { return m_known.load(); }
    // The steady time of a stream time; only meaningful while isKnown().
    int64_t wallUsAt(int64_t streamMs) const;

    // The broadcast's frame moments are the stream times k * interval; set by the
    // video side when a broadcast starts (0: none yet).
    void setFrameIntervalUs(double intervalUs) { m_frameIntervalUs = intervalUs; }
    double frameIntervalUs() const { return m_frameIntervalUs.load(); }

private:
    std::atomic<double> m_frameIntervalUs{0.0};
    std::atomic<int64_t> m_offsetUs{0};
    std::atomic<bool> m_known{false};
};
