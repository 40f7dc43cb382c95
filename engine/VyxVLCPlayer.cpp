#include "VyxVLCPlayer.h"

VyxVLCPlayer::VyxVLCPlayer() = default;

VyxVLCPlayer::~VyxVLCPlayer() = default;

int VyxVLCPlayer::takeAudio(int bytes, QByteArray &out)
{
    QMutexLocker locker(&m_audioLock);
    if (bytes < 0 || m_audioBuffer.size() < bytes)
        return kTooLittleAudio;
    out = m_audioBuffer.left(bytes);
    m_audioBuffer.remove(0, bytes);
    return kOk;
}

void VyxVLCPlayer::appendAudio(const char *samples, int bytes)
{
    QMutexLocker locker(&m_audioLock);
    m_audioBuffer.append(samples, bytes);
}
