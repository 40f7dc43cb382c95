// When the screen grabs and compositions run: on their own timer outside a
// broadcast, locked to the broadcast's frame moments during one.

#include "VyxAVQueue.h"
#include "VyxFramePacer.h"
#include "VyxStreamClock.h"

#include <QElapsedTimer>
#include <QtTest>

class tst_FramePacer : public QObject
{
    Q_OBJECT

private slots:
    void nextOnGrid_data()
    {
        QTest::addColumn<qint64>("originUs");
        QTest::addColumn<double>("intervalUs");
        QTest::addColumn<qint64>("notBeforeUs");
        QTest::addColumn<qint64>("expectedUs");
        QTest::newRow("on a grid point") << qint64(1000) << 40000.0 << qint64(81000) << qint64(81000);
        QTest::newRow("just after one") << qint64(1000) << 40000.0 << qint64(81001) << qint64(121000);
        QTest::newRow("before the origin") << qint64(1000000) << 40000.0 << qint64(930000) << qint64(960000);
        // 30 frames a second: the grid is not whole microseconds.
        QTest::newRow("fractional interval") << qint64(0) << 100000.0 / 3.0 << qint64(33334) << qint64(66667);
        QTest::newRow("far along") << qint64(5) << 100000.0 / 3.0 << qint64(3600000000) << qint64(3600000005);
    }

    void nextOnGrid()
    {
        QFETCH(qint64, originUs);
        QFETCH(double, intervalUs);
        QFETCH(qint64, notBeforeUs);
        QFETCH(qint64, expectedUs);
        QCOMPARE(qint64(VyxFramePacer::nextOnGrid(originUs, intervalUs, notBeforeUs)), expectedUs);
    }

    // Without a broadcast clock, or before the video side set the frame interval,
    // a pass starts one of the thread's own intervals after the last began.
    void runsOnItsOwnIntervalWithoutABroadcast()
    {
        VyxStreamClock clock;
        const int64_t lastUs = steadyNowUs();
        const VyxFramePacer pacer(&clock, 0.5);
        QCOMPARE(pacer.nextPassUs(lastUs, 40), lastUs + 40000);
        clock.setOffsetUs(lastUs - 123456);  // clock known, interval still unset
        QCOMPARE(pacer.nextPassUs(lastUs, 40), lastUs + 40000);
        const VyxFramePacer unclocked(nullptr, 0.5);
        QCOMPARE(unclocked.nextPassUs(lastUs, 40), lastUs + 40000);
        // A pass that overran starts the next one at once.
        QVERIFY(pacer.nextPassUs(lastUs - 1000000, 40) >= steadyNowUs() - 1000);
    }

    // During a broadcast every pass falls at the same point of a frame interval,
    // whatever the thread's own interval, and never twice in one interval.
    void locksToTheFrameMomentsDuringABroadcast()
    {
        VyxStreamClock clock;
        const int64_t offsetUs = steadyNowUs() - 5000321;
        clock.setOffsetUs(offsetUs);
        const double intervalUs = 100000.0 / 3.0;
        clock.setFrameIntervalUs(intervalUs);
        const VyxFramePacer pacer(&clock, 0.5);
        int64_t lastUs = steadyNowUs();
        for (int pass = 0; pass < 5; ++pass) {
            const int64_t nextUs = pacer.nextPassUs(lastUs, 40);
            QVERIFY2(nextUs - lastUs >= int64_t(intervalUs / 2), "two passes in one interval");
            QVERIFY(nextUs - lastUs <= int64_t(intervalUs * 1.5) + 1);
            const double intoInterval = std::fmod(double(nextUs - offsetUs), intervalUs) / intervalUs;
            QVERIFY2(std::fabs(intoInterval - 0.5) < 0.001, qPrintable(QString::number(intoInterval)));
            lastUs = nextUs;
        }
    }

    // A pass is made for the moment it follows by its phase; outside a broadcast
    // for its own start.
    void passesAreMadeForTheMomentTheyFollow()
    {
        VyxStreamClock clock;
        const int64_t offsetUs = 9000000;
        const VyxFramePacer pacer(&clock, 0.85);
        QCOMPARE(pacer.momentOf(offsetUs + 5 * 40000 + 34000), int64_t(offsetUs + 5 * 40000 + 34000));
        clock.setOffsetUs(offsetUs);
        clock.setFrameIntervalUs(40000.0);
        QCOMPARE(pacer.momentOf(offsetUs + 5 * 40000 + 34000), int64_t(offsetUs + 5 * 40000));
        QCOMPARE(pacer.momentOf(offsetUs + 5 * 40000 + 36500), int64_t(offsetUs + 5 * 40000));  // a late pass
        QCOMPARE(pacer.momentOf(offsetUs + 5 * 40000 + 31000), int64_t(offsetUs + 5 * 40000));  // an early one
    }

    // Whatever time it is told, a paced thread wakes within a second, so its stop
    // is noticed.
    void aPacedThreadAlwaysWakes()
    {
        QElapsedTimer slept;
        slept.start();
        VyxFramePacer::sleepUntil(steadyNowUs() + 3600LL * 1000000);
        QVERIFY(slept.elapsed() < 3000);
    }

    // Sources and compositions keep running between broadcasts: when a broadcast's
    // queue goes, its clock is forgotten and they return to their own timer.
    void theEndOfABroadcastReleasesTheLock()
    {
        VyxStreamClock *clock = VyxAVQueue::instance()->streamClock();
        QCOMPARE(clock, VyxStreamClock::broadcast());
        clock->setOffsetUs(steadyNowUs() - 1234567);
        clock->setFrameIntervalUs(40000.0);
        const VyxFramePacer pacer(VyxStreamClock::broadcast(), 0.5);
        const int64_t lastUs = steadyNowUs();
        VyxAVQueue::destroyInstance();
        QVERIFY(!VyxStreamClock::broadcast()->isKnown());
        QCOMPARE(pacer.nextPassUs(lastUs, 100), lastUs + 100000);
    }
};

QTEST_APPLESS_MAIN(tst_FramePacer)
#include "tst_FramePacer.moc"
