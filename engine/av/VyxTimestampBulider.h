#pragma once

#include <QMutex>

class VyxAVQueue;

// The audio-driven clock. Every encoded audio frame advances the running audio
// time by the frame duration; each video time that comes due at or before it is
// queued first as an empty video packet (a placeholder). Times accumulate in
// double precision and are cut to whole milliseconds only when a packet is stamped.
class VyxTimestampBulider
{
public:
    explicit VyxTimestampBulider(VyxAVQueue *queue);

    // Written on the GUI thread before the audio thread starts; no lock.
    // An interval of 0 or less (or not a number), and a video interval below 1 ms,
    // is refused and leaves the old value: the clock step would otherwise never end.
    bool setVideoInterval(float intervalMs);
    bool setAudioInterval(float intervalMs);
    float videoInterval() const { return m_videoInterval; }
    float audioInterval() const { return m_audioInterval; }

    // 1000 / fps, or 40 ms when the rate is below 1.
    static float videoIntervalForFps(int fps);

    // One clock step; returns the audio time after the frame (ms).
    double addAudioFrame();

    double nextVideoTime();
    double nextAudioTime();

private:
    VyxAVQueue *m_queue;
    float m_videoInterval = 1000.0f / 15.0f;
    float m_audioInterval = 1024.0f * 1000.0f / 44100.0f;

    // m_lock guards the two running times for a whole clock step, including the
    // enqueue of placeholders: the order is builder, then queue.
    QMutex m_lock;
    double m_lastVideoTime = 0.0;
    double m_lastAudioTime = 0.0;
};
