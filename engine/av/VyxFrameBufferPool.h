#pragma once

#include <QImage>
#include <QMutex>
#include <cstdint>
#include <memory>
#include <vector>

// The picture buffers libvlc decodes a media player's frames into. libvlc 3 locks
// a buffer, fills it, unlocks it and only then displays it, when the picture is
// due (which may be most of a second later); a picture unlocked but then skipped
// is never displayed. Between its unlock and its display a buffer still holds the
// picture about to be shown, so it is not handed out again until it is displayed,
// or until a picture unlocked after it is displayed (libvlc displays in order, so
// it was dropped). A displayed picture is lent to the scene as an image over the
// buffer itself, without a copy, and the buffer waits for every image lent over
// it to be let go. clear() forgets every buffer, and one still lent is freed when
// its last image goes, so no path a frame takes can leak or reuse one too early.
class VyxFrameBufferPool
{
public:
    // Forgets every buffer and makes later buffers bufferBytes long.
    void reset(int bufferBytes);
    // A free buffer, or a new one when all are out; null when the size is unset.
    // Buffers start on a 32-byte boundary, as libvlc asks of its picture planes.
    uint8_t *acquire();
    // libvlc has filled a buffer; it waits for its display. A pointer the pool
    // does not own, or a second unlock, is ignored.
    void unlocked(const void *buffer);
    // libvlc displays a buffer: it is free once its images are let go, and so is
    // every buffer unlocked before it that is still waiting (those were dropped).
    void displayed(const void *buffer);
    // An image over a buffer of the pool, sharing its bytes; a null image for a
    // pointer the pool does not own. The buffer stays the image's until the image
    // and all its copies are gone.
    QImage lendImage(const void *buffer, int width, int height, int bytesPerLine, QImage::Format format);
    // Forgets every buffer (libvlc must no longer use any of them).
    void clear();
    int allocatedCount() const;
    int bufferBytes() const;

private:
    struct FreeBytes
    {
        void operator()(uint8_t *bytes) const;
    };
    struct Buffer
    {
        std::unique_ptr<uint8_t, FreeBytes> bytes;
        bool withLibvlc = false;        // locked, being filled
        bool awaitingDisplay = false;   // unlocked, its picture not yet displayed
        bool displayedEarly = false;    // displayed before its unlock
        uint64_t unlockNumber = 0;      // order of unlocks, for telling dropped pictures
        int lentImages = 0;
        bool isFree() const { return !withLibvlc && !awaitingDisplay && lentImages == 0; }
    };
    // Shared with the images lent, which may outlive the pool (a composition still
    // holds the last frame of a player that was removed).
    struct State
    {
        // lock guards every field below and every Buffer's flags: libvlc locks,
        // unlocks and displays on its video thread, images are let go on any thread.
        mutable QMutex lock;
        int bufferBytes = 0;
        uint64_t unlocks = 0;
        std::vector<std::shared_ptr<Buffer>> buffers;  // those of the current size
    };
    struct Loan
    {
        std::shared_ptr<State> state;
        std::shared_ptr<Buffer> buffer;
    };
    static void giveBack(void *loan);
    // The buffer holding that pointer; under the state's lock.
    std::shared_ptr<Buffer> find(const void *buffer) const;
    // Frees the waiting buffers unlocked before `number`; under the state's lock.
    void dropWaitingBefore(uint64_t number);
    // Keeps the waiting buffers within bounds should displays stop; under the lock.
    void boundWaiting();

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
