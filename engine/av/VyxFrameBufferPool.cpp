#include "VyxFrameBufferPool.h"

#include <algorithm>
#include <cstdlib>

namespace {
// libvlc asks for picture planes on 32-byte boundaries (its SIMD copies and
// converters rely on it); a cache line is a multiple of that.
const size_t kBufferAlignment = 64;
// libvlc 3 keeps one picture between its unlock and its display. Far more waiting
// means displays stopped coming (an output that never displays); the oldest are
// then taken as dropped so the pool cannot grow a buffer per frame.
const size_t kMaxAwaitingDisplay = 8;
}  // namespace

void VyxFrameBufferPool::FreeBytes::operator()(uint8_t *bytes) const
{
    std::free(bytes);
}

void VyxFrameBufferPool::reset(int bufferBytes)
{
    QMutexLocker locker(&m_state->lock);
    m_state->buffers.clear();  // buffers still lent live on with their images
    m_state->bufferBytes = std::max(bufferBytes, 0);
}

std::shared_ptr<VyxFrameBufferPool::Buffer> VyxFrameBufferPool::find(const void *buffer) const
{
    for (const std::shared_ptr<Buffer> &owned : m_state->buffers) {
        if (owned->bytes.get() == buffer)
            return owned;
    }
    return nullptr;
}

uint8_t *VyxFrameBufferPool::acquire()
{
    QMutexLocker locker(&m_state->lock);
    if (m_state->bufferBytes <= 0)
        return nullptr;
    for (const std::shared_ptr<Buffer> &buffer : m_state->buffers) {
        if (buffer->isFree()) {
            buffer->withLibvlc = true;
            return buffer->bytes.get();
        }
    }
    const size_t rounded = (size_t(m_state->bufferBytes) + kBufferAlignment - 1) / kBufferAlignment * kBufferAlignment;
    auto *bytes = static_cast<uint8_t *>(std::aligned_alloc(kBufferAlignment, rounded));
    if (bytes == nullptr)
        return nullptr;
    std::shared_ptr<Buffer> buffer = std::make_shared<Buffer>();
    buffer->bytes.reset(bytes);
    buffer->withLibvlc = true;
    m_state->buffers.push_back(buffer);
    return bytes;
}

void VyxFrameBufferPool::unlocked(const void *buffer)
{
    QMutexLocker locker(&m_state->lock);
    const std::shared_ptr<Buffer> owned = find(buffer);
    if (!owned || !owned->withLibvlc)
        return;
    owned->withLibvlc = false;
    if (owned->displayedEarly) {
        owned->displayedEarly = false;  // already shown: nothing left to wait for
        return;
    }
    owned->awaitingDisplay = true;
    owned->unlockNumber = ++m_state->unlocks;
    boundWaiting();
}

void VyxFrameBufferPool::displayed(const void *buffer)
{
    QMutexLocker locker(&m_state->lock);
    const std::shared_ptr<Buffer> owned = find(buffer);
    if (!owned)
        return;
    if (owned->withLibvlc) {
        owned->displayedEarly = true;  // a libvlc that unlocks after display
        return;
    }
    if (!owned->awaitingDisplay)
        return;  // shown again, or already taken as dropped
    owned->awaitingDisplay = false;
    dropWaitingBefore(owned->unlockNumber);
}

void VyxFrameBufferPool::dropWaitingBefore(uint64_t number)
{
    for (const std::shared_ptr<Buffer> &buffer : m_state->buffers) {
        if (buffer->awaitingDisplay && buffer->unlockNumber < number)
            buffer->awaitingDisplay = false;
    }
}

void VyxFrameBufferPool::boundWaiting()
{
    std::vector<uint64_t> waiting;
    for (const std::shared_ptr<Buffer> &buffer : m_state->buffers) {
        if (buffer->awaitingDisplay)
            waiting.push_back(buffer->unlockNumber);
    }
    if (waiting.size() <= kMaxAwaitingDisplay)
        return;
    std::sort(waiting.begin(), waiting.end());
    dropWaitingBefore(waiting[waiting.size() - kMaxAwaitingDisplay]);
}

QImage VyxFrameBufferPool::lendImage(const void *buffer, int width, int height, int bytesPerLine,
                                     QImage::Format format)
{
    Loan *loan = nullptr;
    {
        QMutexLocker locker(&m_state->lock);
        const std::shared_ptr<Buffer> owned = find(buffer);
        if (!owned || qint64(bytesPerLine) * height > m_state->bufferBytes)
            return QImage();
        ++owned->lentImages;
        loan = new Loan{m_state, owned};
    }
    // Writable, so that the player can stamp its time on it without a copy (a
    // read-only image copies its pixels on any change); nobody paints on it.
    return QImage(loan->buffer->bytes.get(), width, height, bytesPerLine, format, &VyxFrameBufferPool::giveBack,
                  loan);
}

void VyxFrameBufferPool::giveBack(void *loan)
{
    Loan *returned = static_cast<Loan *>(loan);
    {
        QMutexLocker locker(&returned->state->lock);
        --returned->buffer->lentImages;
    }
    delete returned;  // frees the buffer when the pool had already forgotten it
}

void VyxFrameBufferPool::clear()
{
    reset(0);
}

int VyxFrameBufferPool::allocatedCount() const
{
    QMutexLocker locker(&m_state->lock);
    return int(m_state->buffers.size());
}

int VyxFrameBufferPool::bufferBytes() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->bufferBytes;
}
