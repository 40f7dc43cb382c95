#include "VyxFramePacer.h"

#include "VyxStreamClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

VyxFramePacer::VyxFramePacer(const VyxStreamClock *clock, double phase)
    : m_clock(clock)
    , m_phase(phase)
{
}

double VyxFramePacer::lockedIntervalUs() const
{
    if (m_clock == nullptr || !m_clock->isKnown())
        return 0.0;
    return std::max(m_clock->frameIntervalUs(), 0.0);
}

int64_t VyxFramePacer::nextPassUs(int64_t lastStartUs, int ownIntervalMs) const
{
    const int64_t nowUs = steadyNowUs();
    const double streamIntervalUs = lockedIntervalUs();
    if (streamIntervalUs <= 0.0)
        return std::max(nowUs, lastStartUs + int64_t(ownIntervalMs) * 1000);
    // A pass that overran, or a grid that moved, must not give two passes in a row.
    const int64_t notBeforeUs = std::max(nowUs, lastStartUs + int64_t(streamIntervalUs / 2.0));
    const int64_t originUs = m_clock->wallUsAt(0) + int64_t(std::llround(m_phase * streamIntervalUs));
    return nextOnGrid(originUs, streamIntervalUs, notBeforeUs);
}

int64_t VyxFramePacer::momentOf(int64_t passStartUs) const
{
    const double streamIntervalUs = lockedIntervalUs();
    if (streamIntervalUs <= 0.0)
        return passStartUs;
    const int64_t originUs = m_clock->wallUsAt(0);
    const double followedUs = double(passStartUs - originUs) - m_phase * streamIntervalUs;
    return originUs + int64_t(std::llround(std::round(followedUs / streamIntervalUs) * streamIntervalUs));
}

int64_t VyxFramePacer::nextOnGrid(int64_t originUs, double intervalUs, int64_t notBeforeUs)
{
    const double steps = std::ceil(double(notBeforeUs - originUs) / intervalUs);
    const int64_t gridUs = originUs + int64_t(std::llround(steps * intervalUs));
    // Rounding may land a microsecond early.
    return gridUs < notBeforeUs ? originUs + int64_t(std::llround((steps + 1.0) * intervalUs)) : gridUs;
}

void VyxFramePacer::sleepUntil(int64_t untilUs)
{
    // A thread wakes at least this often whatever it was told, so a stop is
    // always noticed.
    const int64_t maxRestUs = 1000000;
    const int64_t restUs = std::min(untilUs - steadyNowUs(), maxRestUs);
    if (restUs > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(restUs));
}
