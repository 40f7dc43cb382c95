#pragma once

#include <atomic>
#include <cstdint>

// The steady clock every engine thread stamps capture and play times with, in
// microseconds. Never goes back and is unaffected by changes of the system time.
int64_t steadyNowUs();

// Maps the broadcast's time stamps to the steady clock: the audio thread knows
// when the microphone sample behind a stream time was captured and publishes that
// here; the image-capture thread asks when a placeholder's time happened, so that
// the picture attached to it is the one shown at that moment. Lock-free: one
// writer (the audio thread), any number of readers.
class VyxStreamClock
{
public:
    // Stream time `streamMs` happened at wallUs = offset + streamMs * 1000.
    void setOffsetUs(int64_t offsetUs);
    bool isKnown() const { return m_known.load(); }
    // The steady time of a stream time; only meaningful while isKnown().
    int64_t wallUsAt(int64_t streamMs) const;

private:
    std::atomic<int64_t> m_offsetUs{0};
    std::atomic<bool> m_known{false};
};
