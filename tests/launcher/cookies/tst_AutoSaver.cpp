/*
 * Tests AutoSaver, which calls a save() slot on its parent after changes. A save comes once
 * changes have been quiet for a delay, and at once when a change arrives more than 15 s after the
 * run it belongs to began. A hand-moved clock drives the 15-second rule, while the quiet delay
 * runs on real timers, so those tests wait in real time. The last tests cover saveIfPending with
 * nothing pending, a parent without a save() slot, and destruction while a change is pending.
 */
#include "AutoSaver.h"

#include <QtTest>

namespace {

// Parent that counts save() calls, for AutoSaver to invoke.
class SaveCounter : public QObject
{
    Q_OBJECT
public:
    int saves = 0;
public slots:
    void save() { ++saves; }
};

// A clock the test moves by hand.
struct FakeClock
{
    qint64 nowMs = 0;
    // The saver reads time only through this function, so the 15-second rule follows nowMs, not
    // the real clock.
    AutoSaver::MonotonicClock function()
    {
        return [this] { return nowMs; };
    }
};

}  // namespace

class tst_AutoSaver : public QObject
{
    Q_OBJECT

private slots:
    void savesOnceWhenTheRunOutlastsFifteenSeconds_data();
    void savesOnceWhenTheRunOutlastsFifteenSeconds();
    void savesAfterTheQuietDelay();
    void nothingPendingSavesNothing();
    void parentWithoutSaveSlotIsReported();
    void destroyedWhilePendingIsReported();
};

void tst_AutoSaver::savesOnceWhenTheRunOutlastsFifteenSeconds_data()
{
    QTest::addColumn<QList<qint64>>("changeTimesMs");
    QTest::addColumn<int>("immediateSaves");
    QTest::addColumn<int>("delayedSaves");

    QList<qint64> everySecondFor20s;
    for (qint64 t = 0; t < 20000; t += 1000)
        everySecondFor20s << t;
    // Changes at 0 to 19000 ms: the one at 16000 is more than 15 s after 0 and saves at once;
    // 17000 to 19000 start a new run that the quiet delay saves later.
    QTest::newRow("every second for 20 s") << everySecondFor20s << 1 << 1;
    // 15000 ms is not more than 15 s, so nothing saves at once, while 15001 saves at once and
    // leaves nothing pending.
    QTest::newRow("exactly 15 s apart") << QList<qint64>{0, 15000} << 0 << 1;
    QTest::newRow("just over 15 s apart") << QList<qint64>{0, 15001} << 1 << 0;
    QTest::newRow("a burst") << QList<qint64>{0, 10, 20, 30} << 0 << 1;
    // 16000 saves at once, a new run starts at 24000, and 40000 is 16 s later, so it saves again;
    // the change that triggers a save is included, leaving nothing delayed.
    QTest::newRow("two long runs") << QList<qint64>{0, 8000, 16000, 24000, 32000, 40000} << 2 << 0;
}

void tst_AutoSaver::savesOnceWhenTheRunOutlastsFifteenSeconds()
{
    QFETCH(QList<qint64>, changeTimesMs);
    QFETCH(int, immediateSaves);
    QFETCH(int, delayedSaves);
    SaveCounter parent;
    FakeClock clock;
    auto *saver = new AutoSaver(&parent, clock.function());
    for (qint64 t : changeTimesMs) {
        clock.nowMs = t;
        saver->changeOccurred();
    }
    QCOMPARE(parent.saves, immediateSaves);
    // Changes after the last immediate save are written once the quiet delay has passed.
    QTRY_COMPARE_WITH_TIMEOUT(parent.saves, immediateSaves + delayedSaves, 6000);
    // Waits past another quiet delay to show that no extra save follows.
    QTest::qWait(3500);
    QCOMPARE(parent.saves, immediateSaves + delayedSaves);
}

void tst_AutoSaver::savesAfterTheQuietDelay()
{
    SaveCounter parent;
    auto *saver = new AutoSaver(&parent);
    QElapsedTimer elapsed;
    elapsed.start();
    saver->changeOccurred();
    QTest::qWait(1000);
    saver->changeOccurred();  // restarts the delay
    QTRY_COMPARE_WITH_TIMEOUT(parent.saves, 1, 6000);
    // The save may not come before about 3.9 s after the first change, so the delay counts from
    // the second change at 1000 ms.
    QVERIFY2(elapsed.elapsed() >= 3900, "the delay counts from the last change");
}

void tst_AutoSaver::nothingPendingSavesNothing()
{
    SaveCounter parent;
    AutoSaver saver(&parent);
    // Nothing has changed, so there is nothing to save.
    saver.saveIfPending();
    QCOMPARE(parent.saves, 0);
    saver.changeOccurred();
    saver.saveIfPending();
    // The first call already saved the change, so the second finds nothing pending.
    saver.saveIfPending();
    QCOMPARE(parent.saves, 1);
}

void tst_AutoSaver::parentWithoutSaveSlotIsReported()
{
    QObject parent;
    AutoSaver saver(&parent);
    saver.changeOccurred();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QMetaObject::invokeMethod: No such method"));
    QTest::ignoreMessage(QtWarningMsg, "AutoSaver: error invoking slot save() on parent");
    // The parent has no save() slot, so the invocation fails and both warnings must appear.
    saver.saveIfPending();
}

void tst_AutoSaver::destroyedWhilePendingIsReported()
{
    SaveCounter parent;
    {
        AutoSaver saver(&parent);
        saver.changeOccurred();
        // The warning comes from the destructor at the closing brace, so it must be expected
        // before the scope ends.
        QTest::ignoreMessage(QtWarningMsg, "AutoSaver: still active when destroyed, changes not saved.");
    }
    // Destruction reports the pending change but does not save it.
    QCOMPARE(parent.saves, 0);
}

QTEST_GUILESS_MAIN(tst_AutoSaver)
#include "tst_AutoSaver.moc"
