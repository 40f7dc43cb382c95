/*
 * The tests drive the singleton packet queue and its timestamp builder the way the audio thread,
 * video encoder and publisher do. Each queued audio frame advances the builder's audio clock. The
 * tests expect a video placeholder for each video interval that has come due to be queued ahead of
 * that audio packet, in time order. takeReady hands out only the leading run of ready packets, so
 * one unready placeholder holds back everything behind it. freshQueue replaces the instance at the
 * start of a test and cleanup destroys it after each, so no packet or clock time carries into the
 * next test.
 */
#include "VyxAVQueue.h"
#include "VyxAudioPacket.h"
#include "VyxTimestampBulider.h"
#include "VyxVideoPacket.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// Upper bound for the threaded run, so that a fault fails instead of hanging.
const int kThreadedRunLimitMs = 20000;

// Counts CountedAudioPacket destructors; destroyDeletesPacketsAndRestartsClock zeroes it just
// before it enqueues the packets it counts.
int g_destroyed = 0;

class CountedAudioPacket : public VyxAudioPacket
{
public:
    ~CountedAudioPacket() override { ++g_destroyed; }
};

// What the audio thread does for one encoded frame that produced bytes.
VyxAVPacket *queueAudioFrame(VyxAVQueue *queue)
{
    // addAudioFrame returns the new audio time in milliseconds. As the tests expect, any video
    // placeholders due by then are already queued, so they sit ahead of this packet.
    const double audioTimeMs = queue->timestampBuilder()->addAudioFrame();
    auto *packet = new VyxAudioPacket;
    // The time is truncated, not rounded: 5 × 23.219955 = 116.0998 gives dts 116.
    packet->dts = static_cast<int64_t>(audioTimeMs);
    packet->ready = true;
    queue->enqueue(packet);
    return packet;
}

// Sets the ready flag in place and returns the same pointer, so a packet can be built and marked
// inside one enqueue expression.
VyxAVPacket *readyPacket(VyxAVPacket *packet)
{
    packet->ready = true;
    return packet;
}

// Empties the queue in order (marking every placeholder ready, as the encoder would)
// and describes it as "audio 23, video 40, ...".
QString drainDescribed(VyxAVQueue *queue)
{
    // takeReady stops at the first unready packet, so every placeholder must be marked first or
    // the description would end at the oldest one.
    while (VyxAVPacket *placeholder = queue->findUnencodedVideo())
        queue->markReady(placeholder);
    QStringList described;
    for (VyxAVPacket *packet : queue->takeReady()) {
        // Packets of type 9 are labelled video and everything else audio. takeReady hands the
        // packets out of the queue, so each is deleted here.
        described << QString("%1 %2").arg(packet->type == 9 ? "video" : "audio").arg(packet->dts);
        delete packet;
    }
    return described.join(", ");
}

VyxAVQueue *freshQueue()
{
    // Destroying first discards the packets and clock state a previous test left, so instance()
    // builds a new queue whose clock starts at 0.
    VyxAVQueue::destroyInstance();
    return VyxAVQueue::instance();
}

}  // namespace

class TestVyxAVQueue : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void clockSequences_data();
    void clockSequences();
    void timesNeverDecreaseOverLongRun();
    void nextTimes();
    void builderStartsAtItsOwnIntervals();
    void freshQueueIntervals();
    void unusableIntervalsAreRefused_data();
    void unusableIntervalsAreRefused();
    void intervalForFrameRate_data();
    void intervalForFrameRate();

    void takeReadyOnEmptyQueue();
    void takeReadyStopsAtUnreadyHead();
    void takeReadyTakesLeadingRun();
    void findUnencodedTakesOldestUnreadyVideo();
    void findUncapturedSkipsCapturedAndReady();
    void nothingToFind();
    void nullPacketsAreIgnored();

    void destroyWithoutQueueDoesNothing();
    void destroyDeletesPacketsAndRestartsClock();
    void creationFromTwoThreadsMakesOneQueue();
    void pipelineSendsInQueueOrder();
};

void TestVyxAVQueue::cleanup()
{
    VyxAVQueue::destroyInstance();
}

void TestVyxAVQueue::clockSequences_data()
{
    QTest::addColumn<float>("videoIntervalMs");
    QTest::addColumn<float>("audioIntervalMs");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("expected");
    // Trace at 40 ms video and 23.22 ms audio: step 1 reaches 23.2 with no video due. Step 2
    // reaches 46.4, so the placeholder for 40 goes ahead of audio 46. Eight steps end at 185.8 ms,
    // with videos 40, 80, 120 and 160 queued.
    QTest::newRow("AAC 44100 Hz at 25 fps")
        << 40.0f << 23.219955f << 8
        << "audio 23, video 40, audio 46, audio 69, video 80, audio 92, audio 116, video 120, audio 139, "
           "video 160, audio 162, audio 185";
    // Multiples just short of an integer are cut down: 99, not 100.
    QTest::newRow("30 fps") << 1000.0f / 30.0f << 170.0f << 1
                            << "video 33, video 66, video 99, video 133, video 166, audio 170";
    // The fourth audio step jumps from 156.7 to 208.98 ms, past both 160 and 200, so two
    // placeholders are queued before that audio packet.
    QTest::newRow("MP3 11025 Hz at 25 fps: two placeholders in one step")
        << 40.0f << 52.2449f << 4
        << "video 40, audio 52, video 80, audio 104, video 120, audio 156, video 160, video 200, audio 208";
    // At step 2 audio reaches exactly 40, and the placeholder for 40 is queued before the audio
    // packet with the same time.
    QTest::newRow("equal times: video first") << 40.0f << 20.0f << 4
                                              << "audio 20, video 40, audio 40, audio 60, video 80, audio 80";
}

void TestVyxAVQueue::clockSequences()
{
    QFETCH(float, videoIntervalMs);
    QFETCH(float, audioIntervalMs);
    QFETCH(int, steps);
    QFETCH(QString, expected);
    VyxAVQueue *queue = freshQueue();
    // Both setters return whether the interval was accepted. A refused value would leave the fresh
    // queue's defaults, and every expected string would differ.
    QVERIFY(queue->timestampBuilder()->setVideoInterval(videoIntervalMs));
    QVERIFY(queue->timestampBuilder()->setAudioInterval(audioIntervalMs));
    for (int i = 0; i < steps; ++i)
        queueAudioFrame(queue);
    QCOMPARE(drainDescribed(queue), expected);
}

void TestVyxAVQueue::timesNeverDecreaseOverLongRun()
{
    // An hour of AAC frames at 30 fps: the rounding error must not accumulate.
    const int steps = 155040;  // 3600 s / 23.219955 ms
    VyxAVQueue *queue = freshQueue();
    VyxTimestampBulider *clock = queue->timestampBuilder();
    clock->setVideoInterval(1000.0f / 30.0f);
    clock->setAudioInterval(1024.0f * 1000.0f / 44100.0f);
    int64_t previous = 0;
    int videoCount = 0;
    int packetCount = 0;
    int64_t lastVideo = 0;
    for (int i = 0; i < steps; ++i) {
        queueAudioFrame(queue);
        // Sent as the pipeline would, so the queue stays short.
        while (VyxAVPacket *placeholder = queue->findUnencodedVideo())
            queue->markReady(placeholder);
        const QList<VyxAVPacket *> packets = queue->takeReady();
        for (VyxAVPacket *packet : packets) {
            QVERIFY(packet->dts >= previous);
            previous = packet->dts;
            ++packetCount;
            if (packet->type == 9) {
                ++videoCount;
                lastVideo = packet->dts;
            }
        }
        qDeleteAll(packets);
    }
    // nextAudioTime is one interval past the last queued frame, so subtracting one interval gives
    // the time of the final audio packet.
    const double audioTimeMs = clock->nextAudioTime() - double(clock->audioInterval());
    QCOMPARE(packetCount, steps + videoCount);
    // One placeholder per interval that has come due, and the clock is still on time.
    QCOMPARE(videoCount, int(std::floor(audioTimeMs / double(1000.0f / 30.0f))));
    // After 155040 steps the clock must be within 1e-3 ms of steps times the interval, which fails
    // if the per-step float error piles up.
    QVERIFY(std::fabs(audioTimeMs - steps * double(1024.0f * 1000.0f / 44100.0f)) < 1e-3);
    // The last placeholder may trail the last audio time by at most one video interval, plus 1 ms
    // for the truncation of dts.
    QVERIFY(audioTimeMs - lastVideo < 1000.0 / 30.0 + 1.0);
}

void TestVyxAVQueue::nextTimes()
{
    VyxAVQueue *queue = freshQueue();
    VyxTimestampBulider *clock = queue->timestampBuilder();
    clock->setVideoInterval(40.0f);
    clock->setAudioInterval(23.219955f);
    // Before any audio frame, the next time of each stream is one interval past 0.
    QCOMPARE(clock->nextVideoTime(), 40.0);
    QCOMPARE(clock->nextAudioTime(), double(23.219955f));
    queueAudioFrame(queue);
    queueAudioFrame(queue);  // 46.44: the placeholder at 40 is queued
    QCOMPARE(clock->nextVideoTime(), 80.0);
    QCOMPARE(clock->nextAudioTime(), 3.0 * double(23.219955f));
}

void TestVyxAVQueue::builderStartsAtItsOwnIntervals()
{
    VyxTimestampBulider clock(nullptr);
    // A builder made outside the queue starts at 66.666664 ms video, the same float
    // videoIntervalForFps gives for 15 fps. Its audio interval is 23.219955 ms, the same value as
    // 1024 * 1000 / 44100 used above.
    QCOMPARE(clock.videoInterval(), 66.666664f);
    QCOMPARE(clock.audioInterval(), 23.219955f);
}

void TestVyxAVQueue::freshQueueIntervals()
{
    VyxAVQueue *queue = freshQueue();
    // The queue's builder starts at 23 ms audio and 50 ms video, not at the bare builder's
    // defaults.
    QCOMPARE(queue->timestampBuilder()->audioInterval(), 23.0f);
    QCOMPARE(queue->timestampBuilder()->videoInterval(), 50.0f);
    QCOMPARE(queue->size(), 0);
}

void TestVyxAVQueue::unusableIntervalsAreRefused_data()
{
    QTest::addColumn<float>("intervalMs");
    QTest::addColumn<bool>("videoAccepted");
    QTest::addColumn<bool>("audioAccepted");
    QTest::newRow("zero") << 0.0f << false << false;
    QTest::newRow("negative") << -40.0f << false << false;
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << false << false;
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << false << false;
    // Video needs at least 1 ms, while audio takes any finite value above 0, so 1e-30 and 0.5
    // split the two rules.
    QTest::newRow("tiny video interval") << 1e-30f << false << true;
    QTest::newRow("below 1 ms") << 0.5f << false << true;
    QTest::newRow("1 ms") << 1.0f << true << true;
    QTest::newRow("ordinary") << 40.0f << true << true;
}

void TestVyxAVQueue::unusableIntervalsAreRefused()
{
    QFETCH(float, intervalMs);
    QFETCH(bool, videoAccepted);
    QFETCH(bool, audioAccepted);
    VyxAVQueue *queue = freshQueue();
    VyxTimestampBulider *clock = queue->timestampBuilder();
    // Known values are set first, so a refused call can be shown to leave the previous interval
    // unchanged.
    clock->setVideoInterval(33.0f);
    clock->setAudioInterval(21.0f);
    QCOMPARE(clock->setVideoInterval(intervalMs), videoAccepted);
    QCOMPARE(clock->setAudioInterval(intervalMs), audioAccepted);
    QCOMPARE(clock->videoInterval(), videoAccepted ? intervalMs : 33.0f);
    QCOMPARE(clock->audioInterval(), audioAccepted ? intervalMs : 21.0f);
    // With both intervals accepted, one clock step must still complete and queue at least its
    // audio packet.
    if (videoAccepted && audioAccepted) {
        queueAudioFrame(queue);  // the clock step ends
        QVERIFY(queue->size() >= 1);
    }
}

void TestVyxAVQueue::intervalForFrameRate_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<float>("intervalMs");
    // Non-positive rates fall back to 40 ms. Positive ones give 1000 / fps in float, so 15 fps
    // gives 66.666664.
    QTest::newRow("0 fps") << 0 << 40.0f;
    QTest::newRow("negative") << -3 << 40.0f;
    QTest::newRow("1 fps") << 1 << 1000.0f;
    QTest::newRow("15 fps") << 15 << 66.666664f;
    QTest::newRow("25 fps") << 25 << 40.0f;
    QTest::newRow("30 fps") << 30 << 1000.0f / 30.0f;
}

void TestVyxAVQueue::intervalForFrameRate()
{
    QFETCH(int, fps);
    QFETCH(float, intervalMs);
    QCOMPARE(VyxTimestampBulider::videoIntervalForFps(fps), intervalMs);
}

void TestVyxAVQueue::takeReadyOnEmptyQueue()
{
    QVERIFY(freshQueue()->takeReady().isEmpty());
}

void TestVyxAVQueue::takeReadyStopsAtUnreadyHead()
{
    VyxAVQueue *queue = freshQueue();
    queue->enqueue(new VyxVideoPacket);  // an unready placeholder at the head
    queue->enqueue(readyPacket(new VyxAudioPacket));
    queue->enqueue(readyPacket(new VyxVideoPacket));
    // The unready video at the head blocks the two ready packets behind it, and nothing is
    // removed.
    QVERIFY(queue->takeReady().isEmpty());
    QCOMPARE(queue->size(), 3);
}

void TestVyxAVQueue::takeReadyTakesLeadingRun()
{
    VyxAVQueue *queue = freshQueue();
    VyxAVPacket *sei = readyPacket(new VyxVideoPacket);
    VyxAVPacket *audio = readyPacket(new VyxAudioPacket);
    VyxAVPacket *placeholder = new VyxVideoPacket;
    VyxAVPacket *later = readyPacket(new VyxAudioPacket);
    for (VyxAVPacket *packet : {sei, audio, placeholder, later})
        queue->enqueue(packet);

    QList<VyxAVPacket *> taken = queue->takeReady();
    // Only the packets before the first unready one come out, in queue order.
    QCOMPARE(taken, (QList<VyxAVPacket *>{sei, audio}));
    qDeleteAll(taken);
    QCOMPARE(queue->size(), 2);  // the ready packet behind the placeholder waits

    // Once the head is ready, it leaves together with the ready packet that was waiting behind it.
    queue->markReady(placeholder);
    taken = queue->takeReady();
    QCOMPARE(taken, (QList<VyxAVPacket *>{placeholder, later}));
    qDeleteAll(taken);
    QCOMPARE(queue->size(), 0);
}

void TestVyxAVQueue::findUnencodedTakesOldestUnreadyVideo()
{
    VyxAVQueue *queue = freshQueue();
    VyxAVPacket *sei = readyPacket(new VyxVideoPacket);
    VyxAVPacket *unreadyAudio = new VyxAudioPacket;
    VyxAVPacket *noFrameYet = new VyxVideoPacket;
    VyxAVPacket *captured = new VyxVideoPacket;
    captured->captured = true;
    for (VyxAVPacket *packet : {sei, unreadyAudio, noFrameYet, captured})
        queue->enqueue(packet);

    // The oldest unready video packet, whether or not a frame has been attached.
    QVERIFY(queue->findUnencodedVideo() == noFrameYet);
    QCOMPARE(queue->size(), 4);  // it stays queued
    queue->markReady(noFrameYet);
    // A packet already marked ready is no longer found, so the next unready video is the captured
    // one.
    QVERIFY(queue->findUnencodedVideo() == captured);
}

void TestVyxAVQueue::findUncapturedSkipsCapturedAndReady()
{
    VyxAVQueue *queue = freshQueue();
    VyxAVPacket *captured = new VyxVideoPacket;
    captured->captured = true;
    VyxAVPacket *encodedWithoutFrame = readyPacket(new VyxVideoPacket);
    VyxAVPacket *waiting = new VyxVideoPacket;
    for (VyxAVPacket *packet : {captured, encodedWithoutFrame, waiting})
        queue->enqueue(packet);

    // The captured packet and the ready one are both skipped; only an unready packet not yet
    // captured is returned.
    QVERIFY(queue->findUncapturedVideo() == waiting);
    QVERIFY(queue->findUnencodedVideo() == captured);
    waiting->captured = true;
    // Setting captured directly on the queued packet is enough for the search to pass it by.
    QVERIFY(queue->findUncapturedVideo() == nullptr);
}

void TestVyxAVQueue::nothingToFind()
{
    VyxAVQueue *queue = freshQueue();
    QVERIFY(queue->findUnencodedVideo() == nullptr);
    QVERIFY(queue->findUncapturedVideo() == nullptr);
    // Neither search takes unready audio or ready video as a candidate.
    queue->enqueue(new VyxAudioPacket);  // unready, but not video
    queue->enqueue(readyPacket(new VyxVideoPacket));
    QVERIFY(queue->findUnencodedVideo() == nullptr);
    QVERIFY(queue->findUncapturedVideo() == nullptr);
}

void TestVyxAVQueue::nullPacketsAreIgnored()
{
    VyxAVQueue *queue = freshQueue();
    // Null is neither queued nor found: size stays 0 and the search returns nothing.
    queue->enqueue(nullptr);
    queue->markReady(nullptr);
    QCOMPARE(queue->size(), 0);
    QVERIFY(queue->findUnencodedVideo() == nullptr);
}

void TestVyxAVQueue::destroyWithoutQueueDoesNothing()
{
    // Destroying when no instance exists, and doing it twice, must leave exists() false without
    // fault.
    VyxAVQueue::destroyInstance();
    QVERIFY(!VyxAVQueue::exists());
    VyxAVQueue::destroyInstance();
    QVERIFY(!VyxAVQueue::exists());
}

void TestVyxAVQueue::destroyDeletesPacketsAndRestartsClock()
{
    VyxAVQueue *queue = freshQueue();
    queue->timestampBuilder()->setVideoInterval(40.0f);
    queue->timestampBuilder()->setAudioInterval(23.219955f);
    for (int i = 0; i < 10; ++i)
        queueAudioFrame(queue);
    // Zeroed after the ten frames, so the count covers only the two packets enqueued below.
    g_destroyed = 0;
    queue->enqueue(new CountedAudioPacket);
    queue->enqueue(readyPacket(new CountedAudioPacket));
    VyxAVQueue::destroyInstance();  // placeholders with or without frames, ready or not
    // destroyInstance deletes both counted packets, the unready one and the ready one.
    QCOMPARE(g_destroyed, 2);
    QVERIFY(!VyxAVQueue::exists());

    VyxAVQueue *next = VyxAVQueue::instance();
    QVERIFY(VyxAVQueue::exists());
    QCOMPARE(next->size(), 0);
    next->timestampBuilder()->setVideoInterval(40.0f);
    next->timestampBuilder()->setAudioInterval(52.2449f);
    queueAudioFrame(next);
    QCOMPARE(drainDescribed(next), QString("video 40, audio 52"));  // time 0 again
}

void TestVyxAVQueue::creationFromTwoThreadsMakesOneQueue()
{
    for (int round = 0; round < 50; ++round) {
        VyxAVQueue::destroyInstance();
        std::atomic<bool> go{false};
        VyxAVQueue *seen[2] = {nullptr, nullptr};
        // Each thread spins until go is set, so the two calls to instance() start as close
        // together as possible. Fifty rounds give the race many chances to split the queue in two.
        auto make = [&go, &seen](int index) {
            while (!go) {
            }
            seen[index] = VyxAVQueue::instance();
        };
        std::thread first(make, 0);
        std::thread second(make, 1);
        go = true;
        first.join();
        second.join();
        QVERIFY(seen[0] != nullptr);
        QCOMPARE(seen[0], seen[1]);
        QCOMPARE(VyxAVQueue::instance(), seen[0]);
    }
}

void TestVyxAVQueue::pipelineSendsInQueueOrder()
{
    // The audio thread drives the clock, the encoder fills placeholders, the
    // publisher takes ready runs: what leaves is in time order and complete.
    const int audioFrames = 3000;
    VyxAVQueue *queue = freshQueue();
    queue->timestampBuilder()->setVideoInterval(1000.0f / 30.0f);
    queue->timestampBuilder()->setAudioInterval(23.219955f);
    std::atomic<bool> audioDone{false};
    std::atomic<bool> stop{false};

    // All three threads share queue, stop and audioDone. Setting stop ends the audio loop early,
    // which would make the audio count checked below fall short.
    std::thread audio([&] {
        for (int i = 0; i < audioFrames && !stop; ++i)
            queueAudioFrame(queue);
        audioDone = true;
    });
    std::thread encoder([&] {
        while (!stop) {
            // Read the flag before looking: a placeholder queued between an empty
            // look and a later read of the flag would otherwise never be encoded.
            const bool audioFinished = audioDone;
            VyxAVPacket *placeholder = queue->findUnencodedVideo();
            if (placeholder == nullptr) {
                if (audioFinished)
                    break;
                std::this_thread::yield();
                continue;
            }
            placeholder->payload.write1Bytes(0x17);  // filled outside the lock, then marked
            queue->markReady(placeholder);
        }
    });

    QList<int64_t> sent;
    int videoSent = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kThreadedRunLimitMs) {
        const QList<VyxAVPacket *> batch = queue->takeReady();
        for (VyxAVPacket *packet : batch) {
            sent.append(packet->dts);
            if (packet->type == 9) {
                ++videoSent;
                // A video packet that leaves without its one-byte payload was sent before the
                // encoder filled it. Stopping cuts the audio run short, so the count check fails.
                if (packet->payload.size() != 1)
                    stop = true;
            }
            delete packet;
        }
        // The loop ends only when no batch came back, the audio thread has finished and nothing is
        // left queued. Until then the encoder may still be filling the last placeholders.
        if (batch.isEmpty() && audioDone && queue->size() == 0)
            break;
        if (batch.isEmpty())
            std::this_thread::yield();
    }
    stop = true;
    audio.join();
    encoder.join();

    QVERIFY(!sent.isEmpty());
    // Every audio frame must reach the publisher exactly once, counted as all packets minus the
    // video ones.
    QCOMPARE(sent.size() - videoSent, audioFrames);
    // 3000 × 23.219955 = 69659.9 ms of audio, divided by 33.333 ms, gives 2089.8, so 2089
    // placeholders are expected.
    QCOMPARE(videoSent, int(std::floor(audioFrames * double(23.219955f) / double(1000.0f / 30.0f))));
    for (int i = 1; i < sent.size(); ++i)
        QVERIFY2(sent[i] >= sent[i - 1], qPrintable(QString("packet %1 goes back in time").arg(i)));
}

QTEST_GUILESS_MAIN(TestVyxAVQueue)
#include "tst_VyxAVQueue.moc"
