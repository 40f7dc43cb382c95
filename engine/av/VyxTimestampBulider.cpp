#include "VyxTimestampBulider.h"

#include "VyxAVQueue.h"
#include "VyxVideoPacket.h"

#include <cmath>

namespace {
// Used for a frame rate below 1, wherever an interval is derived from the rate.
const float kFallbackVideoIntervalMs = 40.0f;
// Below 1 ms (a rate above 1000 frames a second, never a real setting) one audio
// frame would queue thousands of placeholders, and a tiny interval added to a large
// time leaves the time unchanged, so the clock step would never end.
const float kMinVideoIntervalMs = 1.0f;

bool isUsableInterval(float intervalMs)
{
    return std::isfinite(intervalMs) && intervalMs > 0.0f;
}
}

VyxTimestampBulider::VyxTimestampBulider(VyxAVQueue *queue)
    : m_queue(queue)
{
}

bool VyxTimestampBulider::setVideoInterval(float intervalMs)
{
    if (!isUsableInterval(intervalMs) || intervalMs < kMinVideoIntervalMs)
        return false;
    m_videoInterval = intervalMs;
    return true;
}

bool VyxTimestampBulider::setAudioInterval(float intervalMs)
{
    if (!isUsableInterval(intervalMs))
        return false;
    m_audioInterval = intervalMs;
    return true;
}

float VyxTimestampBulider::videoIntervalForFps(int fps)
{
    if (fps < 1)
        return kFallbackVideoIntervalMs;
    return 1000.0f / static_cast<float>(fps);
}

double VyxTimestampBulider::addAudioFrame()
{
    QMutexLocker locker(&m_lock);
    const double audioTime = static_cast<double>(m_audioInterval) + m_lastAudioTime;
    double videoTime = static_cast<double>(m_videoInterval) + m_lastVideoTime;
    while (audioTime >= videoTime) {
        m_lastVideoTime = videoTime;
        auto *placeholder = new VyxVideoPacket;
        placeholder->dts = static_cast<int64_t>(videoTime);  // cut toward zero
        m_queue->enqueue(placeholder);
        videoTime = static_cast<double>(m_videoInterval) + m_lastVideoTime;
    }
    m_lastAudioTime = audioTime;
    return audioTime;
}

double VyxTimestampBulider::nextVideoTime()
{
    QMutexLocker locker(&m_lock);
    return static_cast<double>(m_videoInterval) + m_lastVideoTime;
}

double VyxTimestampBulider::nextAudioTime()
{
    QMutexLocker locker(&m_lock);
    return static_cast<double>(m_audioInterval) + m_lastAudioTime;
}
