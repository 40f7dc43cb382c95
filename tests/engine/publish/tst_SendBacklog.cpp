#include "VyxAudioPacket.h"
#include "VyxSendBacklog.h"
#include "VyxVideoPacket.h"

#include <QtTest>

// The bound on what waits to be sent, and which packets it gives up when the
// network cannot keep up.
class TestSendBacklog : public QObject
{
    Q_OBJECT

private slots:
    void dropPolicy_data();
    void dropPolicy();
    void recoveringLinkEmptiesWithoutDrops();
    void audioThatCannotBeCarriedOverflows();
};

namespace {

// One packet per letter: A audio, K key frame, P predicted frame; dts in ms. Each
// is handed over at its own moment (queued and appended at its dts), as in a
// broadcast running in real time.
struct Step
{
    char kind;
    int64_t dts;
};

VyxAVPacket *makePacket(const Step &step)
{
    if (step.kind == 'A') {
        auto *audio = new VyxAudioPacket;
        audio->payload.write1Bytes(0xAF);
        audio->dts = step.dts;
        audio->queuedAtUs = step.dts * 1000;
        return audio;
    }
    auto *video = new VyxVideoPacket;
    video->payload.write1Bytes(step.kind == 'K' ? 0x17 : 0x27);
    video->payload.write1Bytes(0x01);
    video->dts = step.dts;
    video->queuedAtUs = step.dts * 1000;
    return video;
}

// Audio every 23 ms and a picture every 40 ms from 0 to endMs, a key frame every
// keyEveryMs: the order the queue hands them over.
QList<Step> stream(int64_t endMs, int64_t keyEveryMs)
{
    QList<Step> steps;
    int64_t audio = 0;
    int64_t video = 0;
    while (audio <= endMs || video <= endMs) {
        if (video <= audio) {
            steps.append({video % keyEveryMs == 0 ? 'K' : 'P', video});
            video += 40;
        } else {
            steps.append({'A', audio});
            audio += 23;
        }
    }
    return steps;
}

QString kinds(VyxSendBacklog &backlog)
{
    QString left;
    while (VyxAVPacket *packet = backlog.takeFirst()) {
        left += packet->type == VyxAVPacket::kTypeAudio ? QLatin1Char('A')
                : VyxSendBacklog::isKeyFrame(packet)     ? QLatin1Char('K')
                                                         : QLatin1Char('P');
        delete packet;
    }
    return left;
}

}  // namespace

void TestSendBacklog::dropPolicy_data()
{
    QTest::addColumn<QString>("sequence");   // kind:dts, blank separated; S:0 sends the oldest
    QTest::addColumn<QString>("left");       // the kinds left, in order
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("keyFrameRequests");
    QTest::addColumn<bool>("stillDropping");

    QTest::newRow("within the bound nothing goes")
        << "K:0 A:20 P:40 A:3000" << "KAPA" << 0 << 0 << false;
    // A recent key frame waits: the pictures before it go, the decoder restarts there.
    QTest::newRow("pictures before a recent key frame go")
        << "K:0 P:40 P:80 A:1000 K:2000 A:2010 P:2040 A:3100" << "AKAPA" << 3 << 0 << false;
    // The sound itself lags beyond the bound: the recent key frame goes too, and so
    // do key frames that come while it still lags; once it has caught up, the
    // encoder is asked again and the next key frame brings the picture back.
    QTest::newRow("sound behind the bound: key frames go until it catches up")
        << "K:0 P:40 A:50 P:80 K:2000 A:2010 P:2040 A:3100 K:3200 P:3240 A:3300" << "AAAA" << 7 << 1 << true;
    QTest::newRow("sound caught up: the encoder is asked once more, the next key frame resumes")
        << "K:0 A:50 K:2000 A:3100 K:3200 S:0 P:3300 P:3340 K:3400 P:3440" << "AKP" << 5 << 2 << false;
    // No key frame within the bound: every picture goes, later ones until a key
    // frame arrives, and the encoder is asked once for that key frame.
    QTest::newRow("no recent key frame: the group goes up to the next key frame")
        << "K:0 P:40 P:80 A:500 A:3100 P:3120 A:3140 P:3160 K:3200 P:3240"
        << "AAAKP" << 5 << 1 << false;
    QTest::newRow("audio is never dropped")
        << "A:0 P:10 A:23 A:46 A:3500 P:3510 A:3523" << "AAAAA" << 2 << 1 << true;
}

void TestSendBacklog::dropPolicy()
{
    QFETCH(QString, sequence);
    QFETCH(QString, left);
    QFETCH(int, dropped);
    QFETCH(int, keyFrameRequests);
    QFETCH(bool, stillDropping);
    VyxSendBacklog backlog;
    int requests = 0;
    for (const QString &item : sequence.split(QLatin1Char(' '))) {
        const QStringList parts = item.split(QLatin1Char(':'));
        const Step step{parts[0].at(0).toLatin1(), parts[1].toLongLong()};
        if (step.kind == 'S') {
            delete backlog.takeFirst();
            continue;
        }
        if (backlog.append(makePacket(step), step.dts * 1000))
            ++requests;
    }
    QCOMPARE(backlog.droppedFrames(), int64_t(dropped));
    QCOMPARE(requests, keyFrameRequests);
    QCOMPARE(backlog.isDropping(), stillDropping);
    QCOMPARE(kinds(backlog), left);
}

// A link that keeps up after a stall shorter than the bound: nothing is dropped and
// what the stall left behind drains. A burst of stream time handed over at once
// (an encoder catching up) is no slow network either.
void TestSendBacklog::recoveringLinkEmptiesWithoutDrops()
{
    VyxSendBacklog backlog;
    const QList<Step> steps = stream(10000, 2000);
    for (const Step &step : steps) {
        backlog.append(makePacket(step), step.dts * 1000);
        // The first two seconds nothing leaves (a stall shorter than the bound).
        if (step.dts > 2000) {
            delete backlog.takeFirst();
            delete backlog.takeFirst();   // catching up: two out per one in
        }
    }
    QCOMPARE(backlog.droppedFrames(), int64_t(0));
    QVERIFY(backlog.isEmpty());

    VyxSendBacklog burst;
    for (const Step &step : steps) {
        VyxAVPacket *packet = makePacket(step);
        packet->queuedAtUs = 0;   // all queued at one moment
        burst.append(packet, 0);
    }
    QCOMPARE(burst.droppedFrames(), int64_t(0));
    QCOMPARE(burst.size(), steps.size());
}

void TestSendBacklog::audioThatCannotBeCarriedOverflows()
{
    VyxSendBacklog backlog;
    int64_t dts = 0;
    for (; dts <= VyxSendBacklog::kMaxAudioBacklogMs; dts += 23)
        backlog.append(makePacket({'A', dts}), dts * 1000);
    QVERIFY(!backlog.audioOverflows((dts - 23) * 1000));
    QVERIFY(backlog.audioOverflows(dts * 1000));
}

QTEST_APPLESS_MAIN(TestSendBacklog)
#include "tst_SendBacklog.moc"
