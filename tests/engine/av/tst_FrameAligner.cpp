// A media player's pictures are delayed, with their sound, onto the broadcast's
// frame moments when the clip runs at the broadcast's rate, and only then.

#include "VyxFrameAligner.h"

#include <QtTest>

#include <cmath>

namespace {
const int64_t kOriginUs = 7000000;
const double kIntervalUs = 40000.0;  // 25 frames a second

// How far a delayed picture lands from the nearest frame moment.
double distanceFromMomentUs(int64_t shownUs, int64_t delayUs)
{
    return std::fabs(std::remainder(double(shownUs + delayUs - kOriginUs), kIntervalUs));
}

// Display jitter of a millisecond either way, the same on every run.
int64_t jitterUs(int picture)
{
    static const int64_t pattern[] = {0, 700, -400, 1000, -900, 300, -1000, 500};
    return pattern[picture % 8];
}
}

class tst_FrameAligner : public QObject
{
    Q_OBJECT

private slots:
    void alignsAClipAtTheBroadcastRate_data()
    {
        QTest::addColumn<double>("phaseUs");  // where in an interval the pictures are shown
        QTest::newRow("mid interval") << 13000.0;
        QTest::newRow("just after a moment") << 300.0;
        QTest::newRow("just before a moment") << 39700.0;  // the jitter crosses the moment
    }

    void alignsAClipAtTheBroadcastRate()
    {
        QFETCH(double, phaseUs);
        VyxFrameAligner aligner;
        for (int picture = 0; picture < 40; ++picture) {
            const int64_t shownUs = kOriginUs + 1000000 + int64_t(picture * kIntervalUs + phaseUs) + jitterUs(picture);
            const int64_t delayUs = aligner.pictureShown(shownUs, kOriginUs, kIntervalUs);
            QVERIFY(delayUs >= 0 && delayUs <= int64_t(kIntervalUs));
            if (picture >= 10)
                QVERIFY2(distanceFromMomentUs(shownUs, delayUs) <= 1500.0,
                         qPrintable(QStringLiteral("picture %1 lands %2 us off").arg(picture).arg(
                             distanceFromMomentUs(shownUs, delayUs))));
        }
    }

    // A clip at 30 frames a second never agrees on a point of a 25 fps interval:
    // no delay, so its sound is never moved back and forth.
    void leavesAClipAtAnotherRateAlone()
    {
        VyxFrameAligner aligner;
        for (int picture = 0; picture < 100; ++picture) {
            const int64_t shownUs = kOriginUs + 500000 + picture * 33333;
            QCOMPARE(aligner.pictureShown(shownUs, kOriginUs, kIntervalUs), int64_t(0));
        }
    }

    // Without a broadcast nothing is delayed; after a jump in the clip (a seek) the
    // delay follows the new phase, never a single stray picture.
    void followsTheBroadcastAndTheClip()
    {
        VyxFrameAligner aligner;
        int64_t shownUs = kOriginUs + 2000000 + 9000;
        for (int picture = 0; picture < 10; ++picture, shownUs += 40000)
            QCOMPARE(aligner.pictureShown(shownUs, kOriginUs, 0.0), int64_t(0));
        for (int picture = 0; picture < 10; ++picture, shownUs += 40000)
            aligner.pictureShown(shownUs, kOriginUs, kIntervalUs);
        QCOMPARE(aligner.delayUs(), int64_t(31000));
        QCOMPARE(aligner.pictureShown(shownUs + 17000, kOriginUs, kIntervalUs), int64_t(31000));  // one stray
        shownUs += 25000;  // the clip jumped: shown 34 ms into each interval now
        for (int picture = 0; picture < 10; ++picture, shownUs += 40000)
            aligner.pictureShown(shownUs, kOriginUs, kIntervalUs);
        QCOMPARE(aligner.delayUs(), int64_t(6000));
        QCOMPARE(aligner.pictureShown(shownUs, kOriginUs, 0.0), int64_t(0));  // the broadcast ended
    }
};

QTEST_APPLESS_MAIN(tst_FrameAligner)
#include "tst_FrameAligner.moc"
