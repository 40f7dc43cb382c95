#pragma once

#include <QMutex>
#include <cstdint>
#include <memory>
#include <vector>

// The picture buffers libvlc decodes a media player's frames into. libvlc 3 locks
// a buffer when it takes a picture from its pool and unlocks it when the picture
// goes back, whether it was displayed or dropped; the pool hands a buffer out
// again only after that unlock, and frees every buffer it ever made on clear(),
// so no path a frame takes can leak one.
class VyxFrameBufferPool
{
public:
    // Frees every buffer and makes later buffers bufferBytes long.
    void reset(int bufferBytes);
    // A free buffer, or a new one when all are out; null when the size is unset.
    uint8_t *acquire();
    // Gives a buffer back for reuse; a pointer the pool does not own is ignored.
    void release(const void *buffer);
    // Frees every buffer (libvlc must no longer use any of them).
    void clear();
    int allocatedCount() const;
    int bufferBytes() const;

private:
    // m_lock guards every field below: libvlc locks and unlocks on its video
    // thread while the player's own thread clears at stop.
    mutable QMutex m_lock;
    int m_bufferBytes = 0;
    std::vector<std::unique_ptr<uint8_t[]>> m_buffers;  // every buffer made, owned
    std::vector<uint8_t *> m_free;                        // those not out with libvlc
};
