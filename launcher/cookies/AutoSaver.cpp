// Turns a stream of changes into one delayed save.
#include "AutoSaver.h"

#include <QElapsedTimer>
#include <QTimerEvent>
#include <QtDebug>

namespace {

// Quiet time after the last change before the save runs: a page that sets several
// cookies in a row is written once.
const int kSaveDelayMs = 3000;
// Longest a run of changes may hold the save back, so a page that keeps setting
// cookies still reaches the disk.
const qint64 kMaxPendingMs = 15000;

}  // namespace

AutoSaver::AutoSaver(QObject *parent, MonotonicClock clockMs)
    : QObject(parent), m_clockMs(clockMs ? std::move(clockMs) : MonotonicClock(&AutoSaver::steadyClockMs))
{
}

AutoSaver::~AutoSaver()
{
    if (m_delayTimer.isActive())
        qWarning("AutoSaver: still active when destroyed, changes not saved.");
}

qint64 AutoSaver::steadyClockMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

void AutoSaver::changeOccurred()
{
    const qint64 nowMs = m_clockMs();
    if (!changePending())
        m_firstChangeMs = nowMs;
    if (nowMs - m_firstChangeMs > kMaxPendingMs)
        saveIfPending();
    else
        m_delayTimer.start(kSaveDelayMs, this);
}

void AutoSaver::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_delayTimer.timerId())
        saveIfPending();
    else
        QObject::timerEvent(event);
}

void AutoSaver::saveIfPending()
{
    if (!m_delayTimer.isActive())
        return;
    m_delayTimer.stop();
    m_firstChangeMs = -1;
    if (!QMetaObject::invokeMethod(parent(), "save", Qt::DirectConnection))
        qWarning("AutoSaver: error invoking slot save() on parent");
}
