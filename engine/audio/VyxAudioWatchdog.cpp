#include "VyxAudioWatchdog.h"

namespace {
const double kMicrosecondsPerSecond = 1e6;
}

void VyxAudioWatchdog::start(int sampleRate, int64_t startUs)
{
    m_sampleRate = sampleRate;
    m_startUs = startUs;
    m_firstBlockUs = -1;
    m_lastBlockUs = -1;
    m_framesSinceFirst = 0;
}

VyxAudioWatchdog::Verdict VyxAudioWatchdog::blockArrived(int64_t frames, int64_t nowUs)
{
    if (m_sampleRate <= 0)
        return Healthy;   // not started: samples fed by hand
    m_lastBlockUs = nowUs;
    if (m_firstBlockUs < 0) {
        // The first block's samples were recorded before it came: the rate is
        // measured from its arrival on, over the blocks after it.
        m_firstBlockUs = nowUs;
        return Healthy;
    }
    m_framesSinceFirst += frames;
    const double possible = double(nowUs - m_firstBlockUs + kRateSlackUs) / kMicrosecondsPerSecond
                            * m_sampleRate * kMaxRateFactor;
    return double(m_framesSinceFirst) > possible ? ImpossibleRate : Healthy;
}

VyxAudioWatchdog::Verdict VyxAudioWatchdog::check(int64_t nowUs) const
{
    if (m_sampleRate <= 0)
        return Healthy;   // not started
    if (m_lastBlockUs < 0)
        return nowUs - m_startUs > kStartLimitUs ? Stopped : Healthy;
    return nowUs - m_lastBlockUs > kSilenceLimitUs ? Stopped : Healthy;
}
