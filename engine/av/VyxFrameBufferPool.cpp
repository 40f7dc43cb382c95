#include "VyxFrameBufferPool.h"

#include <algorithm>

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
        if (!buffer->withLibvlc && buffer->lentImages == 0) {
            buffer->withLibvlc = true;
            return buffer->bytes.get();
        }
    }
    std::shared_ptr<Buffer> buffer = std::make_shared<Buffer>();
    buffer->bytes.reset(new uint8_t[size_t(m_state->bufferBytes)]);
    buffer->withLibvlc = true;
    m_state->buffers.push_back(buffer);
    return buffer->bytes.get();
}

void VyxFrameBufferPool::release(const void *buffer)
{
    QMutexLocker locker(&m_state->lock);
    const std::shared_ptr<Buffer> owned = find(buffer);
    if (owned)
        owned->withLibvlc = false;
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
