#pragma once

#include <QThread>
#include <atomic>

// Base of every worker thread of the capturer. The subclass's run() loop polls
// isStopRequested() between steps and returns when it is set; stop() never waits.
class VyxThread : public QThread
{
public:
    explicit VyxThread(QObject *parent = nullptr);

    // Asks the thread to end; returns at once. Owners then wait() without a time-out.
    virtual void stop();

    // Clears the stop flag and starts the thread. A thread that is still running is
    // left alone, stop flag included, so a pending stop is never lost.
    void startThread(QThread::Priority priority = QThread::InheritPriority);

    bool isStopRequested() const { return m_stopFlag.load(); }

private:
    std::atomic<bool> m_stopFlag{false};
};
