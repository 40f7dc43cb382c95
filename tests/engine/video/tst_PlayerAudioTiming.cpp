// A media player's sound is mixed by when it is due, not by when it arrived: the
// buffer hands out the samples of the microphone frame's moment, drops what is
// late, pads what is not yet due, and joins blocks without cutting sound.

#include "VyxVLCPlayer.h"

#include <QtTest>
#include <QtEndian>

namespace {
const int kRate = 44100;
const int kFrames = 1024;             // one mixer frame
const int kBytes = kFrames * 2 * 2;   // stereo, 16-bit
const int64_t kStartUs = 10000000;

// Exposes the protected append that libvlc's callback uses.
class TimedPlayer : public VyxVLCPlayer
{
public:
    using VyxVLCPlayer::appendAudio;
    using VyxVLCPlayer::appendAudioAt;
};

// Stereo PCM whose left sample n holds firstValue + n (a ramp shows where a
// sample came from).
QByteArray ramp(int frames, int firstValue)
{
    QByteArray pcm(frames * 4, '\0');
    for (int n = 0; n < frames; ++n) {
        qToLittleEndian<qint16>(qint16(firstValue + n), pcm.data() + n * 4);
        qToLittleEndian<qint16>(qint16(firstValue + n), pcm.data() + n * 4 + 2);
    }
    return pcm;
}

int leftAt(const QByteArray &pcm, int frame)
{
    return qFromLittleEndian<qint16>(pcm.constData() + frame * 4);
}

int64_t framesUs(int frames)
{
    return int64_t(frames) * 1000000 / kRate;
}
}

class TestPlayerAudioTiming : public QObject
{
    Q_OBJECT

private slots:
    void takesTheSoundOfTheFramesMoment_data();
    void takesTheSoundOfTheFramesMoment();
    void blocksJoinSeamlesslyAcrossFrames();
    void gapBetweenBlocksIsSilence();
    void arrivalOrderWithoutDueTimes();
    void bufferStaysBoundedWhenNobodyMixes();
};

void TestPlayerAudioTiming::takesTheSoundOfTheFramesMoment_data()
{
    // The buffer holds 4096 frames due from kStartUs. With `settled`, a first take
    // in step has placed it and the mixer then asks for the next frame askedFrames
    // (in sample frames) off its place; otherwise the fresh buffer's first take is
    // askedFrames off.
    QTest::addColumn<bool>("settled");
    QTest::addColumn<int>("askedFrames");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("firstSourceFrame");   // ramp value at output frame 0, -1: silence
    QTest::addColumn<int>("silentLeadFrames");   // output frames of silence before the sound
    const int ok = int(VyxVLCPlayer::kOk);
    QTest::newRow("in step") << true << 0 << ok << 0 << 0;
    QTest::newRow("jitter late is not cut") << true << 441 << ok << 0 << 0;
    QTest::newRow("jitter early is not padded") << true << -441 << ok << 0 << 0;
    QTest::newRow("late sound is dropped") << true << 2205 << ok << 2205 << 0;
    QTest::newRow("early: silence until due") << true << -882 << ok << -1 << 882;
    QTest::newRow("not due within the frame") << true << -2205 << int(VyxVLCPlayer::kTooLittleAudio) << -1 << 0;
    QTest::newRow("fresh buffer placed exactly, late") << false << 441 << ok << 441 << 0;
    QTest::newRow("fresh buffer placed exactly, early") << false << -441 << ok << -1 << 441;
}

void TestPlayerAudioTiming::takesTheSoundOfTheFramesMoment()
{
    QFETCH(bool, settled);
    QFETCH(int, askedFrames);
    QFETCH(int, result);
    QFETCH(int, firstSourceFrame);
    QFETCH(int, silentLeadFrames);
    TimedPlayer player;
    const QByteArray sound = ramp(4096, 1);
    player.appendAudioAt(sound.constData(), sound.size(), kStartUs);
    QByteArray out;
    const int placeFrames = settled ? kFrames : 0;  // where the asked frame belongs
    if (settled)
        QCOMPARE(player.takeAudioAt(kStartUs, kBytes, out), int(VyxVLCPlayer::kOk));
    QCOMPARE(player.takeAudioAt(kStartUs + framesUs(placeFrames + askedFrames), kBytes, out), result);
    if (result != VyxVLCPlayer::kOk)
        return;
    QCOMPARE(out.size(), kBytes);
    if (firstSourceFrame >= 0)
        QVERIFY(std::abs(leftAt(out, 0) - (1 + placeFrames + firstSourceFrame)) <= 1);
    for (int n = 0; n < silentLeadFrames - 1; ++n)
        QCOMPARE(leftAt(out, n), 0);
    if (silentLeadFrames > 0)
        QVERIFY(std::abs(leftAt(out, silentLeadFrames) - (1 + placeFrames)) <= 1);
}

// Blocks of 441 frames due back to back, taken in mixer frames of 1024 whose
// moments follow each other: every sample comes out once, in order.
void TestPlayerAudioTiming::blocksJoinSeamlesslyAcrossFrames()
{
    TimedPlayer player;
    const int blockFrames = 441;
    for (int block = 0; block < 10; ++block) {
        const QByteArray sound = ramp(blockFrames, 1 + block * blockFrames);
        // Each later block's due time a little off, as measured times are.
        const int64_t jitterUs = ((block + 1) % 3 - 1) * 2000;
        player.appendAudioAt(sound.constData(), sound.size(),
                             kStartUs + framesUs(block * blockFrames) + jitterUs);
    }
    QByteArray all;
    for (int frame = 0; frame < 4; ++frame) {
        QByteArray out;
        QCOMPARE(player.takeAudioAt(kStartUs + framesUs(frame * kFrames), kBytes, out), int(VyxVLCPlayer::kOk));
        all += out;
    }
    for (int n = 0; n < 4 * kFrames; ++n)
        QCOMPARE(leftAt(all, n), 1 + n);
}

// The media paused for a moment: the time between its blocks is silence, and the
// later block still plays at its own time.
void TestPlayerAudioTiming::gapBetweenBlocksIsSilence()
{
    TimedPlayer player;
    const QByteArray first = ramp(kFrames, 1);
    const QByteArray second = ramp(kFrames, 5000);
    player.appendAudioAt(first.constData(), first.size(), kStartUs);
    player.appendAudioAt(second.constData(), second.size(), kStartUs + framesUs(2 * kFrames));
    QByteArray out;
    QCOMPARE(player.takeAudioAt(kStartUs, kBytes, out), int(VyxVLCPlayer::kOk));
    QCOMPARE(leftAt(out, 0), 1);
    QCOMPARE(player.takeAudioAt(kStartUs + framesUs(kFrames), kBytes, out), int(VyxVLCPlayer::kOk));
    QCOMPARE(leftAt(out, 0), 0);
    QCOMPARE(leftAt(out, kFrames - 1), 0);
    QCOMPARE(player.takeAudioAt(kStartUs + framesUs(2 * kFrames), kBytes, out), int(VyxVLCPlayer::kOk));
    QVERIFY(std::abs(leftAt(out, 0) - 5000) <= 1);
}

// Sound appended without a time (or asked for without one) comes in arrival order.
void TestPlayerAudioTiming::arrivalOrderWithoutDueTimes()
{
    TimedPlayer player;
    const QByteArray sound = ramp(2 * kFrames, 1);
    player.appendAudio(sound.constData(), sound.size());
    QByteArray out;
    QCOMPARE(player.takeAudioAt(kStartUs + 5000000, kBytes, out), int(VyxVLCPlayer::kOk));
    QCOMPARE(leftAt(out, 0), 1);
    QCOMPARE(player.takeAudio(kBytes, out), int(VyxVLCPlayer::kOk));
    QCOMPARE(leftAt(out, 0), 1 + kFrames);
    QCOMPARE(player.takeAudio(kBytes, out), int(VyxVLCPlayer::kTooLittleAudio));
}

// Not publishing, nobody mixes: the buffer keeps only the newest half second, and
// the first mix after that starts at the frame's moment, not at the oldest sample.
void TestPlayerAudioTiming::bufferStaysBoundedWhenNobodyMixes()
{
    TimedPlayer player;
    const int blockFrames = 1024;
    const int blocks = 100;  // 2.3 s
    for (int block = 0; block < blocks; ++block) {
        const QByteArray sound = ramp(blockFrames, (block * blockFrames) % 30000);
        player.appendAudioAt(sound.constData(), sound.size(), kStartUs + framesUs(block * blockFrames));
    }
    const int lastBlock = blocks - 1;
    QByteArray out;
    QCOMPARE(player.takeAudioAt(kStartUs + framesUs(lastBlock * blockFrames), kBytes, out), int(VyxVLCPlayer::kOk));
    QVERIFY2(std::abs(leftAt(out, 0) - (lastBlock * blockFrames) % 30000) <= 1, qPrintable(QString::number(leftAt(out, 0))));
    QCOMPARE(player.takeAudioAt(kStartUs + framesUs(blocks * blockFrames), kBytes, out),
             int(VyxVLCPlayer::kTooLittleAudio));
}

QTEST_GUILESS_MAIN(TestPlayerAudioTiming)
#include "tst_PlayerAudioTiming.moc"
