/*
 * Steady-clock reading in microseconds, plus the process-wide broadcast clock that maps stream
 * milliseconds to steady time by one offset.
 */
#include "VyxStreamClock.h"

#include <chrono>

int64_t steadyNowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

VyxStreamClock *VyxStreamClock::broadcast()
{
    static VyxStreamClock clock;
    return &clock;
}

void VyxStreamClock::reset()
{
    m_known = false;
    m_frameIntervalUs = 0.0;
}

void VyxStreamClock::setOffsetUs(int64_t offsetUs)
{
    // Stored before known is raised, so a reader that sees known also finds this offset.
    m_offsetUs = offsetUs;
    m_known = true;
}

int64_t VyxStreamClock::wallUsAt(int64_t streamMs) const
{
    return m_offsetUs.load() + streamMs * 1000;
}
