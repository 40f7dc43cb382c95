#include "VyxSampleClock.h"

namespace {
// The window covers this many device frames (about 6 s at 44.1 kHz): long enough
// that a busy second cannot move the estimate, short enough to follow drift.
const int64_t kWindowFrames = 262144;
}

void VyxSampleClock::reset(int sampleRate, int64_t deviceLatencyUs)
{
    m_sampleRate = sampleRate > 0 ? sampleRate : 44100;
    m_deviceLatencyUs = deviceLatencyUs > 0 ? deviceLatencyUs : 0;
    m_window.clear();
}

void VyxSampleClock::blockArrived(int64_t totalFrames, int64_t arrivalUs)
{
    const int64_t startUs = arrivalUs - m_deviceLatencyUs - totalFrames * 1000000 / m_sampleRate;
    // A monotonic deque of minima: later estimates that are not lower make the
    // earlier higher ones useless.
    while (!m_window.empty() && m_window.back().startUs >= startUs)
        m_window.pop_back();
    m_window.push_back(Estimate{totalFrames, startUs});
    while (m_window.size() > 1 && m_window.front().totalFrames < totalFrames - kWindowFrames)
        m_window.pop_front();
}

int64_t VyxSampleClock::wallUsOfFrame(int64_t frameIndex) const
{
    if (m_window.empty())
        return 0;
    return m_window.front().startUs + frameIndex * 1000000 / m_sampleRate;
}
