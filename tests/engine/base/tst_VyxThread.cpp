#include "VyxAutoFree.h"
#include "VyxMainWindowHolder.h"
#include "VyxProcessSetup.h"
#include "VyxThread.h"

#include <QAtomicInt>
#include <QSemaphore>
#include <QtTest>

#include <csignal>
#include <cerrno>
#include <type_traits>
#include <unistd.h>

namespace {

// Upper bound for every wait on a test thread, so that a fault fails the test
// instead of hanging it.
const int kWaitLimitMs = 5000;
// The worker's polling step while it waits for its stop flag.
const int kPollStepMs = 1;

// A worker that counts its runs, tells when it has started and, when asked to,
// holds at a gate before it begins polling its stop flag.
class CountingThread : public VyxThread
{
public:
    QAtomicInt runs{0};
    QSemaphore started;
    QSemaphore gate;
    bool holdAtGate = false;

protected:
    void run() override
    {
        runs.ref();
        started.release();
        if (holdAtGate && !gate.tryAcquire(1, kWaitLimitMs))
            return;
        while (!isStopRequested())
            msleep(kPollStepMs);
    }
};

struct Counted
{
    static int destroyed;
    ~Counted() { ++destroyed; }
};
int Counted::destroyed = 0;

struct Owner
{
    Counted *connection = new Counted;
};

}  // namespace

// Stands in for the main window: the target of queued error reports.
class ErrorSink : public QObject
{
    Q_OBJECT

public:
    QStringList received;
    Qt::HANDLE receivingThread = nullptr;

public slots:
    void errorInfo(const QString &text)
    {
        received.append(text);
        receivingThread = QThread::currentThreadId();
    }
};

class TestVyxThread : public QObject
{
    Q_OBJECT

private slots:
    void stopBeforeStartOnlySetsFlag();
    void stoppedThreadStartsAgain();
    void startWhileRunningKeepsPendingStop();

    void guardDeletesAndNulls();
    void guardSkipsNullAndHandedOn();
    void guardDeletesWhatVariableHoldsAtEnd();
    void guardDeletesArrays();
    void guardNullsMember();

    void holderIsEmptyUntilSet();
    void errorReportsAreQueuedToMainThread();

    void processIgnoresBrokenPipe();
};

void TestVyxThread::stopBeforeStartOnlySetsFlag()
{
    CountingThread thread;
    QVERIFY(!thread.isStopRequested());
    thread.stop();
    QVERIFY(thread.isStopRequested());
    QVERIFY(!thread.isRunning());
    QCOMPARE(thread.runs.loadAcquire(), 0);

    thread.startThread(QThread::InheritPriority);
    QVERIFY(thread.started.tryAcquire(1, kWaitLimitMs));
    QVERIFY(thread.isRunning());  // the cleared flag keeps it polling
    thread.stop();
    QVERIFY(thread.wait(kWaitLimitMs));
    QCOMPARE(thread.runs.loadAcquire(), 1);
}

void TestVyxThread::stoppedThreadStartsAgain()
{
    CountingThread thread;
    thread.startThread(QThread::InheritPriority);
    QVERIFY(thread.started.tryAcquire(1, kWaitLimitMs));
    thread.stop();
    QVERIFY(thread.wait(kWaitLimitMs));
    QVERIFY(thread.isStopRequested());  // stays set after the end

    thread.startThread(QThread::InheritPriority);
    QVERIFY(thread.started.tryAcquire(1, kWaitLimitMs));
    QVERIFY(!thread.isStopRequested());
    thread.stop();
    QVERIFY(thread.wait(kWaitLimitMs));
    QCOMPARE(thread.runs.loadAcquire(), 2);
}

void TestVyxThread::startWhileRunningKeepsPendingStop()
{
    CountingThread thread;
    thread.holdAtGate = true;
    thread.startThread(QThread::InheritPriority);
    QVERIFY(thread.started.tryAcquire(1, kWaitLimitMs));
    thread.stop();
    thread.startThread(QThread::InheritPriority);  // still running: must not undo the stop
    QVERIFY(thread.isStopRequested());
    thread.gate.release();
    const bool ended = thread.wait(kWaitLimitMs);
    if (!ended) {
        thread.stop();
        thread.wait(kWaitLimitMs);
    }
    QVERIFY(ended);
    QCOMPARE(thread.runs.loadAcquire(), 1);
}

void TestVyxThread::guardDeletesAndNulls()
{
    Counted::destroyed = 0;
    Counted *object = new Counted;
    {
        VyxAutoFree<Counted> guard(&object);
    }
    QCOMPARE(Counted::destroyed, 1);
    QVERIFY(object == nullptr);
}

void TestVyxThread::guardSkipsNullAndHandedOn()
{
    Counted::destroyed = 0;
    Counted *never = nullptr;
    {
        VyxAutoFree<Counted> guard(&never);
    }
    QCOMPARE(Counted::destroyed, 0);

    Counted *handedOn = new Counted;
    Counted *newOwner = nullptr;
    {
        VyxAutoFree<Counted> guard(&handedOn);
        newOwner = handedOn;
        handedOn = nullptr;
    }
    QCOMPARE(Counted::destroyed, 0);
    delete newOwner;
    QCOMPARE(Counted::destroyed, 1);
}

void TestVyxThread::guardDeletesWhatVariableHoldsAtEnd()
{
    Counted::destroyed = 0;
    Counted first;
    Counted *variable = &first;
    {
        VyxAutoFree<Counted> guard(&variable);
        variable = new Counted;  // the function took another object meanwhile
    }
    QCOMPARE(Counted::destroyed, 1);
    QVERIFY(variable == nullptr);
}

void TestVyxThread::guardDeletesArrays()
{
    Counted::destroyed = 0;
    Counted *array = new Counted[3];
    {
        VyxAutoFree<Counted> guard(&array, true);
    }
    QCOMPARE(Counted::destroyed, 3);
    QVERIFY(array == nullptr);
}

void TestVyxThread::guardNullsMember()
{
    Counted::destroyed = 0;
    Owner owner;
    {
        VyxAutoFree<Counted> guard(&owner.connection);
    }
    QCOMPARE(Counted::destroyed, 1);
    QVERIFY(owner.connection == nullptr);
}

// Two guards over one variable would delete its object twice: the build itself
// refuses a copy or a move of a guard.
static_assert(!std::is_copy_constructible<VyxAutoFree<Counted>>::value, "copyable guard");
static_assert(!std::is_copy_assignable<VyxAutoFree<Counted>>::value, "copy-assignable guard");
static_assert(!std::is_move_constructible<VyxAutoFree<Counted>>::value, "movable guard");
static_assert(!std::is_move_assignable<VyxAutoFree<Counted>>::value, "move-assignable guard");

// A report made while no window is registered is dropped, not kept for the
// window registered next (it would show an old error out of context).
void TestVyxThread::holderIsEmptyUntilSet()
{
    QVERIFY(mainWindowObject() == nullptr);
    postErrorInfo("nobody listens");
    ErrorSink sink;
    setMainWindowObject(&sink);
    QCoreApplication::processEvents();
    setMainWindowObject(nullptr);
    QVERIFY(sink.received.isEmpty());
}

void TestVyxThread::errorReportsAreQueuedToMainThread()
{
    ErrorSink sink;
    setMainWindowObject(&sink);
    QCOMPARE(mainWindowObject(), static_cast<QObject *>(&sink));

    std::atomic<bool> returned{false};
    QThread *worker = QThread::create([&returned] {
        postErrorInfo("rtmp send error.");
        returned = true;
    });
    worker->start();
    QVERIFY(worker->wait(kWaitLimitMs));
    delete worker;
    QVERIFY(returned);
    QVERIFY(sink.received.isEmpty());  // queued: delivered by the main thread's event loop
    QTRY_COMPARE_WITH_TIMEOUT(sink.received, QStringList{"rtmp send error."}, kWaitLimitMs);
    QCOMPARE(sink.receivingThread, QThread::currentThreadId());
    setMainWindowObject(nullptr);
}

void TestVyxThread::processIgnoresBrokenPipe()
{
    VyxProcessSetup::apply();
    struct sigaction current = {};
    QCOMPARE(sigaction(SIGPIPE, nullptr, &current), 0);
    QVERIFY(current.sa_handler == SIG_IGN);

    int ends[2];
    QCOMPARE(pipe(ends), 0);
    close(ends[0]);
    errno = 0;
    const ssize_t written = write(ends[1], "x", 1);  // would end the process without the set-up
    const int error = errno;
    close(ends[1]);
    QCOMPARE(written, ssize_t(-1));
    QCOMPARE(error, EPIPE);
}

QTEST_GUILESS_MAIN(TestVyxThread)
#include "tst_VyxThread.moc"
