#pragma once

#include <QImage>
#include <QMutex>
#include <cstdint>
#include <memory>
#include <vector>

// The picture buffers libvlc decodes a media player's frames into. libvlc 3 locks
// a buffer when it takes a picture from its pool and unlocks it when the picture
// goes back, whether it was displayed or dropped. A displayed picture is lent to
// the scene as an image over the buffer itself, without a copy. The pool hands a
// buffer out again only when libvlc has unlocked it and every image lent over it
// has been let go; clear() forgets every buffer, and one still lent is freed when
// its last image goes, so no path a frame takes can leak or reuse one too early.
class VyxFrameBufferPool
{
public:
    // Forgets every buffer and makes later buffers bufferBytes long.
    void reset(int bufferBytes);
    // A free buffer, or a new one when all are out; null when the size is unset.
    uint8_t *acquire();
    // libvlc is done with a buffer; a pointer the pool does not own is ignored.
    void release(const void *buffer);
    // An image over a buffer of the pool, sharing its bytes; a null image for a
    // pointer the pool does not own. The buffer stays the image's until the image
    // and all its copies are gone.
    QImage lendImage(const void *buffer, int width, int height, int bytesPerLine, QImage::Format format);
    // Forgets every buffer (libvlc must no longer use any of them).
    void clear();
    int allocatedCount() const;
    int bufferBytes() const;

private:
    struct Buffer
    {
        std::unique_ptr<uint8_t[]> bytes;
        bool withLibvlc = false;
        int lentImages = 0;
    };
    // Shared with the images lent, which may outlive the pool (a composition still
    // holds the last frame of a player that was removed).
    struct State
    {
        // lock guards every field below and every Buffer's flags: libvlc locks and
        // unlocks on its video thread, images are let go on any thread.
        mutable QMutex lock;
        int bufferBytes = 0;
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

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
