#pragma once

#include <QByteArray>
#include <QEnableSharedFromThis>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

// Plays one media file or network stream through libvlc into RGB frames for the
// scene and 16-bit PCM that the audio capture mixes into the broadcast.
// (The playback side is being built; the audio buffer contract below is fixed.)
class VyxVLCPlayer : public QObject, public QEnableSharedFromThis<VyxVLCPlayer>
{
    Q_OBJECT

public:
    static const int kOk = 0;
    static const int kTooLittleAudio = 305;  // fewer bytes buffered than asked for

    VyxVLCPlayer();
    ~VyxVLCPlayer() override;

    // Under the audio lock: when at least `bytes` are buffered, moves the first
    // `bytes` into `out` and returns 0; otherwise takes nothing and returns 305.
    int takeAudio(int bytes, QByteArray &out);

protected:
    // Appends decoded PCM (libvlc's audio callback).
    void appendAudio(const char *samples, int bytes);

private:
    // m_audioLock guards m_audioBuffer. Taken after the audio capture's PCM lock.
    QMutex m_audioLock;
    QByteArray m_audioBuffer;
};
