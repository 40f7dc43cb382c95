#pragma once

#include <QSharedMemory>
#include <QString>

// One capturer per room and user: a 1-byte shared-memory segment named after the key
// "vrok_publish_" + room + "_" + user. acquire() first attaches and detaches twice,
// which removes a segment that a crashed capturer left behind (nobody is attached to
// it any more), then creates the segment; creation fails while another capturer holds
// it. The segment is held until the guard is destroyed.
//
// Use in main(): `SingleInstanceGuard guard(room, user); if (!guard.acquire()) return 0;`
class SingleInstanceGuard
{
public:
    SingleInstanceGuard(const QString &roomId, const QString &userId);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    static QString keyText(const QString &roomId, const QString &userId);

    QString key() const { return m_key; }
    // False when another capturer of this OS user holds the same key.
    bool acquire();
    bool isHeld() const { return m_memory.isAttached(); }

private:
    QString m_key;
    QSharedMemory m_memory;
};
