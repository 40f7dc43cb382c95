/*
 * Holds the process-wide context, created during static initialisation and never deleted, together
 * with its lock-guarded list of shared player pointers. players returns a copy taken under the
 * lock.
 */
#include "VyxContext.h"

namespace {
// Made during static initialisation, so no worker thread ever creates it.
[[maybe_unused]] VyxContext *const g_context = VyxContext::instance();
}

VyxContext *VyxContext::instance()
{
    static VyxContext *const context = new VyxContext;
    return context;
}

void VyxContext::addPlayer(const QSharedPointer<VyxVLCPlayer> &player)
{
    QMutexLocker locker(&m_playersLock);
    m_players.append(player);
}

void VyxContext::removePlayer(const VyxVLCPlayer *player)
{
    QList<QSharedPointer<VyxVLCPlayer>> removed;  // released after the lock
    {
        QMutexLocker locker(&m_playersLock);
        // The loop walks backwards so takeAt does not shift entries still to be checked. The
        // removed references are released only when removed goes out of scope, after the lock.
        for (int i = m_players.size() - 1; i >= 0; --i) {
            if (m_players.at(i).data() == player)
                removed.append(m_players.takeAt(i));
        }
    }
}

QList<QSharedPointer<VyxVLCPlayer>> VyxContext::players() const
{
    QMutexLocker locker(&m_playersLock);
    return m_players;
}
