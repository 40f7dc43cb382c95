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
}

void TestAudioWatchdog::verdicts_data()
{
    QTest::addColumn<int>("blocks");          // blocks delivered
    QTest::addColumn<qint64>("spacingUs");    // between blocks
    QTest::addColumn<qint64>("checkAfterUs"); // check this long after the last block
    QTest::addColumn<int>("lastBlock");       // verdict of the last blockArrived
    QTest::addColumn<int>("check");           // verdict of check()

    const int healthy = VyxAudioWatchdog::Healthy;
    const int stopped = VyxAudioWatchdog::Stopped;
    const int racing = VyxAudioWatchdog::ImpossibleRate;
    QTest::newRow("real time") << 500 << kBlockUs << qint64(0) << healthy << healthy;
    QTest::newRow("a device a few per cent fast") << 500 << kBlockUs * 95 / 100 << qint64(0) << healthy << healthy;
    QTest::newRow("a burst at the start stays within the slack") << 10 << qint64(100) << qint64(0) << healthy << healthy;
    QTest::newRow("blocks in a tight loop") << 200 << qint64(100) << qint64(0) << racing << healthy;
    QTest::newRow("blocks stop for longer than the limit")
        << 50 << kBlockUs << qint64(VyxAudioWatchdog::kSilenceLimitUs + 1) << healthy << stopped;
    QTest::newRow("a pause shorter than the limit")
        << 50 << kBlockUs << qint64(VyxAudioWatchdog::kSilenceLimitUs / 2) << healthy << healthy;
    QTest::newRow("no block at all after the start limit")
        << 0 << kBlockUs << qint64(VyxAudioWatchdog::kStartLimitUs + 1) << healthy << stopped;
}

void TestAudioWatchdog::verdicts()
{
    QFETCH(int, blocks);
    QFETCH(qint64, spacingUs);
    QFETCH(qint64, checkAfterUs);
    QFETCH(int, lastBlock);
    QFETCH(int, check);
    VyxAudioWatchdog watchdog;
    int64_t now = 1000000;
    watchdog.start(kRate, now);
    int verdict = VyxAudioWatchdog::Healthy;
    for (int i = 0; i < blocks; ++i) {
        now += spacingUs;
        verdict = watchdog.blockArrived(kBlockFrames, now);
    }
    QCOMPARE(verdict, lastBlock);
    QCOMPARE(int(watchdog.check(now + checkAfterUs)), check);
}

QTEST_APPLESS_MAIN(TestAudioWatchdog)
#include "tst_AudioWatchdog.moc"
