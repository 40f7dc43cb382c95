// Room heartbeat on POSIX systems: a named semaphore that only the capturer could
// create. The launcher opens it without creating it, so without a creator every
// signal is a silent no-op.

#include "CapturerStart.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <semaphore.h>

namespace {

// Longest semaphore name the system takes (NAME_MAX less the "sem." the C
// library puts in front of the file name); longer names are shortened to a hash.
const int kMaxSemaphoreNameBytes = 251;

// Letters and digits stay; every other byte, the separator "_" included, becomes
// %XX, so "/" never appears and room "a_b" with user "c" differs from room "a"
// with user "b_c".
QByteArray encodeNamePart(const QString &text)
{
    return text.toUtf8().toPercentEncoding(QByteArray(), QByteArray("_"));
}

}  // namespace

QByteArray roomHeartbeatName(const QString &roomId, const QString &userId)
{
    const QByteArray name = "/vrok_room_" + encodeNamePart(roomId) + '_' + encodeNamePart(userId);
    if (name.size() <= kMaxSemaphoreNameBytes)
        return name;
    return "/vrok_room_h" + QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex();
}

void SignalRoomAlive(const QString &roomId, const QString &userId)
{
    sem_t *semaphore = sem_open(roomHeartbeatName(roomId, userId).constData(), 0);
    if (semaphore == SEM_FAILED)
        return;
    sem_post(semaphore);
    sem_close(semaphore);
}
