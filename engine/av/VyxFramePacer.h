#pragma once

#include <cstdint>

class VyxStreamClock;

// Paces a thread that makes one picture a frame: a screen grab or a composition
// pass. During a broadcast its passes are locked to the broadcast's frame moments
// (the placeholders' times on the steady clock), a fixed fraction of an interval
// after each moment, so every placeholder finds a picture made for its own
// moment. A pass that ran on its own timer would drift against the moments and
// hand some placeholders a picture up to an interval away from theirs, and a
// screen grab, a composition and a placeholder each sampling on their own grid
// add those errors up. Outside a broadcast a pass starts one interval after the
// previous one began.
class VyxFramePacer
{
public:
    // phase: where in each frame interval the passes fall, 0 (at the moment) to 1.
    VyxFramePacer(const VyxStreamClock *clock, double phase);

    // The steady time (µs) at which the next pass should start, given when the
    // last one started and the thread's own interval for when no broadcast runs.
    // Never earlier than now; never within half an interval of the last start.
    int64_t nextPassUs(int64_t lastStartUs, int ownIntervalMs) const;
    // The frame moment a pass that started at passStartUs is made for: during a
    // broadcast the moment it follows by its phase, otherwise its own start.
    int64_t momentOf(int64_t passStartUs) const;

    // The first time at or after notBeforeUs on the grid originUs + k * intervalUs.
    static int64_t nextOnGrid(int64_t originUs, double intervalUs, int64_t notBeforeUs);

    // Sleeps the calling thread until the steady time untilUs (at once when past).
    static void sleepUntil(int64_t untilUs);

private:
    // The broadcast's frame interval while the passes are locked to it, else 0.
    double lockedIntervalUs() const;

    const VyxStreamClock *m_clock;
    double m_phase;
};
