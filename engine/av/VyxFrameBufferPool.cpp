#include "VyxFrameBufferPool.h"

#include <algorithm>

void VyxFrameBufferPool::reset(int bufferBytes)
{
    QMutexLocker locker(&m_lock);
    m_free.clear();
    m_buffers.clear();
    m_bufferBytes = std::max(bufferBytes, 0);
}

uint8_t *VyxFrameBufferPool::acquire()
{
    QMutexLocker locker(&m_lock);
    if (m_bufferBytes <= 0)
        return nullptr;
    if (!m_free.empty()) {
        uint8_t *buffer = m_free.back();
        m_free.pop_back();
        return buffer;
    }
    m_buffers.emplace_back(new uint8_t[m_bufferBytes]);
    return m_buffers.back().get();
}

void VyxFrameBufferPool::release(const void *buffer)
{
    QMutexLocker locker(&m_lock);
    for (const std::unique_ptr<uint8_t[]> &owned : m_buffers) {
        if (owned.get() != buffer)
            continue;
        if (std::find(m_free.begin(), m_free.end(), owned.get()) == m_free.end())
            m_free.push_back(owned.get());
        return;
    }
}

void VyxFrameBufferPool::clear()
{
    reset(0);
}

int VyxFrameBufferPool::allocatedCount() const
{
    QMutexLocker locker(&m_lock);
    return int(m_buffers.size());
}

int VyxFrameBufferPool::bufferBytes() const
{
    QMutexLocker locker(&m_lock);
    return m_bufferBytes;
}
