#include "VyxAudioWatchdog.h"

#include <QtTest>

// The watchdog's verdict on the blocks a device delivers.
class TestAudioWatchdog : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
};

namespace {
const int kRate = 44100;
const qint64 kBlockFrames = 1024;                          // one AAC frame per block
const qint64 kBlockUs = kBlockFrames * 1000000 / kRate;    // 23.2 ms
const qint64 kTightUs = 100;                               // blocks handed over in one go
const qint64 kServerPauseUs = 2000 * 1000;                 // an idle sound server's null sink

// Blocks delivered one after the other, each spacingUs after the one before.
struct Run
{
    int blocks;
    qint64 spacingUs;
};
using Runs = QVector<Run>;
}

Q_DECLARE_METATYPE(Runs)

void TestAudioWatchdog::verdicts_data()
{
    QTest::addColumn<Runs>("runs");
    QTest::addColumn<qint64>("checkAfterUs"); // check this long after the last block
    QTest::addColumn<int>("lastBlock");       // verdict of the last blockArrived
    QTest::addColumn<int>("check");           // verdict of check()

    const int healthy = VyxAudioWatchdog::Healthy;
    const int stopped = VyxAudioWatchdog::Stopped;
    const int racing = VyxAudioWatchdog::ImpossibleRate;
    const int bursting = VyxAudioWatchdog::Bursting;
    const int resumed = VyxAudioWatchdog::Resumed;
    const qint64 silence = VyxAudioWatchdog::kSilenceLimitUs;
    const qint64 startLimit = VyxAudioWatchdog::kStartLimitUs;
    QTest::newRow("real time") << Runs{{500, kBlockUs}} << qint64(0) << healthy << healthy;
    QTest::newRow("a device a few per cent fast") << Runs{{500, kBlockUs * 95 / 100}} << qint64(0) << healthy << healthy;
    QTest::newRow("a burst at the start stays within the slack") << Runs{{10, kTightUs}} << qint64(0) << healthy << healthy;
    QTest::newRow("blocks in a tight loop once the input flows")
        << Runs{{100, kBlockUs}, {200, kTightUs}} << qint64(0) << racing << healthy;
    QTest::newRow("blocks stop for longer than the limit") << Runs{{50, kBlockUs}} << silence + 1 << healthy << stopped;
    QTest::newRow("a pause shorter than the limit") << Runs{{50, kBlockUs}} << silence / 2 << healthy << healthy;
    QTest::newRow("no block at all after the start limit") << Runs{} << startLimit + 1 << healthy << stopped;

    // An idle sound server's sink: one block, two seconds of nothing, then steady.
    QTest::newRow("the settling input's pause") << Runs{{1, kBlockUs}} << kServerPauseUs << healthy << healthy;
    QTest::newRow("the flow after the settling input's pause")
        << Runs{{1, kBlockUs}, {1, kServerPauseUs}} << qint64(0) << resumed << healthy;
    QTest::newRow("steady after the settling input's pause")
        << Runs{{1, kBlockUs}, {1, kServerPauseUs}, {200, kBlockUs}} << qint64(0) << healthy << healthy;
    QTest::newRow("a settled input that pauses has stopped")
        << Runs{{1, kBlockUs}, {1, kServerPauseUs}, {200, kBlockUs}} << silence + 1 << healthy << stopped;
    QTest::newRow("a settled input's pause is not a new start")
        << Runs{{100, kBlockUs}, {1, silence + 1}} << qint64(0) << healthy << healthy;
    QTest::newRow("a settling input that stays quiet has stopped") << Runs{{1, kBlockUs}} << startLimit + 1 << healthy << stopped;
    QTest::newRow("the start's pause comes only once")
        << Runs{{1, kBlockUs}, {1, kServerPauseUs}} << silence + 1 << resumed << stopped;
    // A microphone pulled half a second into the capture.
    QTest::newRow("a pause after some sound has stopped") << Runs{{20, kBlockUs}} << silence + 1 << healthy << stopped;
    QTest::newRow("the flow after a stop is no new start")
        << Runs{{20, kBlockUs}, {1, kServerPauseUs}} << qint64(0) << healthy << healthy;

    // A test tone source renders two seconds at a time.
    QTest::newRow("two seconds handed over at the start") << Runs{{86, kTightUs}} << qint64(0) << bursting << healthy;
    QTest::newRow("a burst after the settling input's pause")
        << Runs{{1, kBlockUs}, {1, kServerPauseUs}, {86, kTightUs}} << qint64(0) << bursting << healthy;
}

void TestAudioWatchdog::verdicts()
{
    QFETCH(Runs, runs);
    QFETCH(qint64, checkAfterUs);
    QFETCH(int, lastBlock);
    QFETCH(int, check);
    VyxAudioWatchdog watchdog;
    int64_t now = 1000000;
    watchdog.start(kRate, now);
    int verdict = VyxAudioWatchdog::Healthy;
    for (const Run &run : runs) {
        for (int i = 0; i < run.blocks; ++i) {
            now += run.spacingUs;
            verdict = watchdog.blockArrived(kBlockFrames, now);
            if (verdict != VyxAudioWatchdog::Healthy && verdict != VyxAudioWatchdog::Resumed)
                break;   // the capture ends at a fault
        }
        if (verdict != VyxAudioWatchdog::Healthy && verdict != VyxAudioWatchdog::Resumed)
            break;
    }
    QCOMPARE(verdict, lastBlock);
    QCOMPARE(int(watchdog.check(now + checkAfterUs)), check);
}

QTEST_APPLESS_MAIN(TestAudioWatchdog)
#include "tst_AudioWatchdog.moc"
