#pragma once

#include <QList>
#include <QMutex>
#include <QSharedPointer>
#include <atomic>

class VyxImageCaptureThread;
class VyxVLCPlayer;

// Process-wide holder of the running image-capture thread and of the media players
// that are playing. The player list holds shared ownership, so a copy taken by the
// audio thread never points at a freed player.
class VyxContext
{
public:
    static VyxContext *instance();

    // Set by the start of publishing before any pipeline thread starts, cleared by
    // the stop after all of them have ended.
    std::atomic<VyxImageCaptureThread *> imageCaptureThread{nullptr};

    // Video frames the publishing thread dropped because the network could not
    // keep up; reset by each start of publishing, shown in the status line.
    std::atomic<qint64> framesDroppedForNetwork{0};
    // Set by the publishing thread when it begins dropping video; the H.264
    // encoder reads and clears it and makes its next picture a key frame, so the
    // audience's picture comes back at once.
    std::atomic<bool> keyFrameRequested{false};

    void addPlayer(const QSharedPointer<VyxVLCPlayer> &player);
    void removePlayer(const VyxVLCPlayer *player);  // every occurrence
    QList<QSharedPointer<VyxVLCPlayer>> players() const;

private:
    VyxContext() = default;

    // m_playersLock guards m_players. Taken after the audio capture's PCM lock,
    // never together with a player's own audio lock.
    mutable QMutex m_playersLock;
    QList<QSharedPointer<VyxVLCPlayer>> m_players;
};
