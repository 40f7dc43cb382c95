#include "VyxAudioWatchdog.h"

namespace {
const double kMicrosecondsPerSecond = 1e6;
}

void VyxAudioWatchdog::start(int sampleRate, int64_t startUs)
{
    m_sampleRate = sampleRate;
    m_startUs = startUs;
    m_settled = false;
    m_resumed = false;
    m_firstBlockUs = -1;
    m_lastBlockUs = -1;
    m_framesSinceFirst = 0;
}

void VyxAudioWatchdog::beginRun(int64_t nowUs)
{
    // The run's first block was recorded before it came: the rate is measured
    // from its arrival on, over the blocks after it.
    m_firstBlockUs = nowUs;
    m_lastBlockUs = nowUs;
    m_framesSinceFirst = 0;
}

// Only once, and only while the first run has brought little more than a block.
bool VyxAudioWatchdog::startPauseAllowed() const
{
    return !m_resumed && m_framesSinceFirst * kMicrosecondsPerSecond < double(kStartPauseAfterAudioUs) * m_sampleRate;
}

VyxAudioWatchdog::Verdict VyxAudioWatchdog::blockArrived(int64_t frames, int64_t nowUs)
{
    if (m_sampleRate <= 0)
        return Healthy;   // not started: samples fed by hand
    if (m_firstBlockUs < 0) {
        beginRun(nowUs);
        return Healthy;
    }
    if (startPauseAllowed() && nowUs - m_lastBlockUs > kSilenceLimitUs) {
        beginRun(nowUs);
        m_resumed = true;
        return Resumed;
    }
    m_lastBlockUs = nowUs;
    m_framesSinceFirst += frames;
    const double possible = double(nowUs - m_firstBlockUs + kRateSlackUs) / kMicrosecondsPerSecond
                            * m_sampleRate * kMaxRateFactor;
    if (double(m_framesSinceFirst) > possible)
        return m_settled ? ImpossibleRate : Bursting;
    if (double(m_framesSinceFirst) >= double(kSettledAudioUs) / kMicrosecondsPerSecond * m_sampleRate)
        m_settled = true;
    return Healthy;
}

VyxAudioWatchdog::Verdict VyxAudioWatchdog::check(int64_t nowUs) const
{
    if (m_sampleRate <= 0)
        return Healthy;   // not started
    const int64_t quietSinceUs = m_lastBlockUs < 0 ? m_startUs : m_lastBlockUs;
    const bool starting = m_lastBlockUs < 0 || startPauseAllowed();
    const int64_t limitUs = starting ? kStartLimitUs : kSilenceLimitUs;
    return nowUs - quietSinceUs > limitUs ? Stopped : Healthy;
}
