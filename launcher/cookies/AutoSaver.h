#pragma once

#include <QBasicTimer>
#include <QObject>

#include <functional>

// Turns a stream of changes into one delayed save: the parent's slot "save" runs
// 3 s after the last change of a run, and at the latest with the first change that
// comes more than 15 s after the run began. Time is taken from a monotonic clock,
// so a change of the wall clock neither holds a save back nor forces one.
class AutoSaver : public QObject
{
    Q_OBJECT

public:
    // Milliseconds of a clock that never goes backwards.
    using MonotonicClock = std::function<qint64()>;

    explicit AutoSaver(QObject *parent, MonotonicClock clockMs = MonotonicClock());
    ~AutoSaver() override;

    // Saves at once when a change is pending.
    void saveIfPending();

public slots:
    void changeOccurred();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    static qint64 steadyClockMs();
    bool changePending() const { return m_firstChangeMs >= 0; }

    MonotonicClock m_clockMs;
    QBasicTimer m_delayTimer;
    qint64 m_firstChangeMs = -1;  // clock time of the first pending change, -1 when idle
};
