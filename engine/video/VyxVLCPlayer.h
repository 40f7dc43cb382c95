#pragma once

#include "VyxFrameAligner.h"
#include "VyxFrameBufferPool.h"
#include "VyxNoPictureCause.h"

#include <QByteArray>
#include <QEnableSharedFromThis>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;
struct libvlc_event_t;
class VyxVLCLog;

// Plays one media file or network stream through libvlc into RGB frames for the
// scene and 16-bit PCM that the audio capture mixes into the broadcast. libvlc
// calls the frame and sample callbacks on its own threads.
//
// Ownership: a player lives in a QSharedPointer. While it plays, VyxContext's list
// of playing players holds a second reference, so the audio thread's copy of that
// list never points at a freed player; the player is freed when its source has
// let go and nobody holds a copy any more.
class VyxVLCPlayer : public QObject, public QEnableSharedFromThis<VyxVLCPlayer>
{
    Q_OBJECT

public:
    static const int kOk = 0;
    static const int kUrlEmpty = 301;          // the MRL is empty
    static const int kBadMediaType = 302;      // media type outside 1 to 3
    static const int kLibvlcFailed = 303;      // no libvlc instance or media player
    static const int kNoMedia = 304;           // no media can be made from the MRL
    static const int kTooLittleAudio = 305;    // fewer bytes buffered than asked for

    static const int kMediaFile = 1;           // local file path
    static const int kMediaLocation = 2;       // network address (URL)
    static const int kMediaNone = 3;           // makes no media

    VyxVLCPlayer();
    ~VyxVLCPlayer() override;

    // Called before start().
    void setMRL(const QString &mrl);
    void setMediaType(int mediaType);
    // A rate below 1 keeps 44100 Hz, a channel count below 1 keeps 2.
    void setAudioFormat(int sampleRate, int channels);
    void setOptions(const QStringList &options);
    // Reads `audio` `sample_rate` and `channels` from the settings store and
    // applies them with setAudioFormat, so the PCM matches the microphone's.
    void loadAudioFormatFromSettings();

    // Opens and plays; 0 or 301 to 304.
    int start();
    // Stops libvlc (whatever its state; when this returns no callback runs any
    // more), releases media, player and instance and leaves the playing players.
    // Safe to call twice and after a failed start.
    void stop();
    void pause();

    // A copy of the latest frame (RGB888), null before the first frame and
    // always for media without video.
    QImage latestImage();
    // The last frame due at the steady time momentUs (stamped no later than it,
    // give or take display jitter), from the few kept; the oldest kept when all
    // are later; null before the first frame.
    QImage imageAt(int64_t momentUs);

    // Under the audio lock: when at least `bytes` are buffered, moves the first
    // `bytes` into `out` and returns 0; otherwise takes nothing and returns 305.
    int takeAudio(int bytes, QByteArray &out);
    // Under the audio lock: the `bytes` of sound due from the steady time
    // frameWallUs on (the moment the microphone frame they are mixed into was
    // taken). Samples due before it are late and dropped; when the buffered sound
    // starts after it, silence stands in for the part not yet due. Small
    // differences (clock jitter) are not corrected, so nothing audible is cut.
    // Sound appended without a due time is taken in arrival order. 305 when
    // nothing of the frame is buffered (what is buffered is kept).
    int takeAudioAt(int64_t frameWallUs, int bytes, QByteArray &out);

    // Why no picture has come, from what libvlc has told since start(): its log
    // (whether the address was reached), its events (an error, the end, the kinds
    // of tracks) and the pictures displayed. Any thread.
    VyxNoPictureCause noPictureCause() const;

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }

protected:
    // Appends one callback's decoded PCM. When the buffer already holds 20 times
    // that many bytes (nobody has been taking audio) it is emptied first.
    void appendAudio(const char *samples, int bytes);
    // Appends PCM whose first sample is due at the steady time dueUs. A block that
    // follows the buffered sound within the jitter allowance is joined to it
    // seamlessly; a gap is filled with silence, an overlap (the media jumped back)
    // starts the buffer afresh. Beyond a second of buffered sound the oldest goes.
    void appendAudioAt(const char *samples, int bytes, int64_t dueUs);

private:
    libvlc_media_t *makeMedia() const;
    void releaseLibvlc();

    // libvlc callbacks; opaque is the player.
    static unsigned onVideoFormat(void **opaque, char *chroma, unsigned *width, unsigned *height,
                                  unsigned *pitches, unsigned *lines);
    static void onVideoCleanup(void *opaque);
    static void *onLockFrame(void *opaque, void **planes);
    static void onUnlockFrame(void *opaque, void *picture, void *const *planes);
    static void onDisplayFrame(void *opaque, void *picture);
    static void onPlayAudio(void *opaque, const void *samples, unsigned count, int64_t pts);
    static void onPlayerEvent(const libvlc_event_t *event, void *opaque);
    void watchPlayerEvents();

    // Returns the steady time at which the samples are due.
    int64_t waitUntilDue(int64_t pts);
    int bytesPerFrame() const { return m_channels * 2; }
    int64_t bufferedUs() const;  // under m_audioLock
    // Removes whole sample frames from the front and moves the due time on.
    void dropFront(int bytes);   // under m_audioLock
    int64_t bufferDueUs() const;  // under m_audioLock
    void restartDueTime(int64_t dueUs);  // under m_audioLock
    void chooseFrameSize(unsigned offeredWidth, unsigned offeredHeight);
    void storeFrame(const uint8_t *pixels);
    // A picture shown at shownUs is stamped this much later, and the sound moves with it.
    int64_t alignedDelayUs(int64_t shownUs);
    void moveSound(int64_t byUs);  // takes m_audioLock

    QString m_mrl;
    int m_mediaType = 0;
    QStringList m_options;
    int m_sampleRate;
    int m_channels;

    libvlc_instance_t *m_instance = nullptr;
    libvlc_media_player_t *m_player = nullptr;
    libvlc_media_t *m_media = nullptr;
    std::unique_ptr<VyxVLCLog> m_logRoute;  // outlives m_instance
    // Set by stop() before libvlc is stopped, so an audio callback waiting for its
    // samples' play time returns at once.
    std::atomic<bool> m_stopping{false};
    // What playing has shown since start(): VyxVLCLog's findings in the low bits,
    // the player's own (kSaw... in the source) above them. Set on libvlc's threads.
    std::atomic<unsigned> m_learned{0};

    // m_frameLock guards m_width, m_height and m_recentFrames. The size is set by
    // libvlc's format callback and read by its display callback.
    QMutex m_frameLock;
    int m_width;
    int m_height;
    // The last frames, oldest first: a frame delayed onto a frame moment arrives
    // before the composition for that moment runs, sometimes after the next one.
    std::deque<QImage> m_recentFrames;
    VyxFrameBufferPool m_framePool;  // has its own lock
    // Used by libvlc's display callback only; the delay it chose is read by the
    // audio callback through m_mediaDelayUs.
    VyxFrameAligner m_aligner;
    std::atomic<int64_t> m_mediaDelayUs{0};

    // m_audioLock guards m_audioBuffer and its due time below. Taken after the audio
    // capture's PCM lock.
    QMutex m_audioLock;
    QByteArray m_audioBuffer;
    // The first buffered sample is due m_framesSinceDueBase samples after the
    // steady time m_dueBaseUs; a base of 0 means no due times (arrival order).
    int64_t m_dueBaseUs = 0;
    int64_t m_framesSinceDueBase = 0;
    bool m_aligned = false;  // a take has placed the buffer since its due time restarted
};
