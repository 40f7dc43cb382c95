// One capturer per user on Linux: a System V shared-memory segment found through a key file.
#include "SingleInstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSystemSemaphore>

#include <unistd.h>

// On Linux a System V segment is found through a key file. The file lives in the
// user's private runtime folder, so two OS users on one machine never see (or block)
// each other's capturers, and its name is a digest of the key text, so a room or user
// id holding "/" or ".." never reaches the path.

namespace {

const int kSegmentBytes = 1;
// The stale-segment cleanup is done twice, as the capturer always did it.
const int kCleanupRounds = 2;

QString privateFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

QString digestOf(const QString &key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString nativeKeyFor(const QString &key)
{
    return QDir(privateFolder()).filePath(QStringLiteral("ostro-guard-") + digestOf(key));
}

// The check-and-create runs under a per-user semaphore: without it a second capturer's
// attach-and-detach could remove the segment the first has created but not yet attached.
QString lockKeyFor(const QString &key)
{
    return QStringLiteral("ostro-guard-lock-%1-%2").arg(::getuid()).arg(digestOf(key));
}

// The segment's System V key is derived from the key file's inode. When the file is
// gone but a segment from a killed capturer is not (the runtime folder is emptied at
// logout, segments live until reboot), a new file can get the same inode: attach then
// finds no file and cleans nothing, and create meets the stale segment. Making the file
// first lets attach reach a stale segment and detach remove it.
void ensureKeyFile(const QString &path)
{
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString &roomId, const QString &userId)
    : m_key(keyText(roomId, userId))
{
    m_memory.setNativeKey(nativeKeyFor(m_key));
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_memory.isAttached())
        m_memory.detach();
}

QString SingleInstanceGuard::keyText(const QString &roomId, const QString &userId)
{
    return QStringLiteral("vrok_publish_") + roomId + QLatin1Char('_') + userId;
}

bool SingleInstanceGuard::acquire()
{
    QSystemSemaphore lock(lockKeyFor(m_key), 1, QSystemSemaphore::Open);
    const bool locked = lock.acquire();
    for (int round = 0; round < kCleanupRounds; ++round) {
        ensureKeyFile(m_memory.nativeKey());
        if (m_memory.attach(QSharedMemory::ReadOnly))
            m_memory.detach();   // removes the segment and its file when nobody else is attached
    }
    ensureKeyFile(m_memory.nativeKey());
    const bool created = m_memory.create(kSegmentBytes, QSharedMemory::ReadWrite);
    if (locked)
        lock.release();
    return created;
}
