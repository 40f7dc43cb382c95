/*
 * Checks two process-wide singletons from the audio/video engine: a store with one video and one
 * audio header slot, and a context that keeps a list of shared players. The header tests count
 * packet destructor calls through one global counter, which shows exactly which setter or clear()
 * call deleted a packet. init() empties the store and resets that counter before each test, but it
 * does not touch the context, so each context test removes every player it adds. Copies returned
 * by players() hold their own references: a removed player survives while a copy holds it, and a
 * copy taken during concurrent additions is never half-updated.
 */
#include "VyxAudioPacket.h"
#include "VyxContext.h"
#include "VyxStreamHeaders.h"
#include "VyxVLCPlayer.h"
#include "VyxVideoPacket.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Counts destructor runs of both counted packet kinds. init() sets it back to zero, and tests read
// it after each setter or clear() call.
int g_packetsDestroyed = 0;

// A header packet that reports its destruction.
class CountedVideoPacket : public VyxVideoPacket
{
public:
    // The override keyword requires the base destructor to be virtual, so deleting through a base
    // pointer reaches this counter.
    ~CountedVideoPacket() override { ++g_packetsDestroyed; }
};

// Shares the counter with the video kind, so a test that fills both slots compares against the
// sum.
class CountedAudioPacket : public VyxAudioPacket
{
public:
    ~CountedAudioPacket() override { ++g_packetsDestroyed; }
};

using PlayerPtr = QSharedPointer<VyxVLCPlayer>;

}  // namespace

// Each private slot is one Qt Test case and runs in the order declared.
class TestVyxStreamHeadersContext : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void packetsStartEmpty();
    void packetKindIsKnownAtRunTime();
    void settingHeaderTwiceDeletesFirst();
    void settingSameHeaderKeepsIt();
    void clearDeletesBothAndEmptiesSlots();

    void contextStartsEmpty();
    void removeUnknownPlayerChangesNothing();
    void playerAddedTwiceIsRemovedEntirely();
    void copyKeepsRemovedPlayerAlive();
    void copyIsNeverPartial();
};

void TestVyxStreamHeadersContext::init()
{
    // Clearing first may delete packets left in the slots and bump the counter, so the reset must
    // come afterwards, or those deletions would show up in the next test's counts.
    VyxStreamHeaders::instance()->clear();
    g_packetsDestroyed = 0;
}

void TestVyxStreamHeadersContext::packetsStartEmpty()
{
    VyxAudioPacket audio;
    VyxVideoPacket video;
    // Each kind's constructor sets its own fixed type number: 8 for audio and 9 for video.
    QCOMPARE(int(audio.type), 8);
    QCOMPARE(int(video.type), 9);
    // Both packets are read through the common base pointer, so the defaults checked here are the
    // base fields every packet starts with: zero timestamps, both flags false and an empty
    // payload.
    for (const VyxAVPacket *packet : {static_cast<const VyxAVPacket *>(&audio), static_cast<const VyxAVPacket *>(&video)}) {
        QCOMPARE(packet->pts, int64_t(0));
        QCOMPARE(packet->dts, int64_t(0));
        QVERIFY(!packet->ready);
        QVERIFY(!packet->captured);
        QCOMPARE(packet->payload.size(), 0);
    }
}

void TestVyxStreamHeadersContext::packetKindIsKnownAtRunTime()
{
    // Both are held only as base pointers, as a slot holds them. dynamic_cast then tells the kinds
    // apart, which requires a polymorphic base.
    VyxAVPacket *video = new VyxVideoPacket;
    VyxAVPacket *audio = new VyxAudioPacket;
    video->payload.write4Bytes(0x17000000);  // destroyed with the packet (checked under AddressSanitizer)
    QVERIFY(dynamic_cast<VyxVideoPacket *>(video) != nullptr);
    QVERIFY(dynamic_cast<VyxVideoPacket *>(audio) == nullptr);
    // Deleting through the base pointer must run the derived destructor, which also frees the
    // payload written above.
    delete video;
    delete audio;
}

void TestVyxStreamHeadersContext::settingHeaderTwiceDeletesFirst()
{
    VyxStreamHeaders *headers = VyxStreamHeaders::instance();
    QCOMPARE(VyxStreamHeaders::instance(), headers);
    auto *first = new CountedVideoPacket;
    auto *second = new CountedVideoPacket;
    headers->setVideoSh(first);
    QVERIFY(headers->videoSh == first);
    // Replacing a filled slot deletes the packet it held, so the counter goes from 0 to 1 and the
    // slot now points at the second packet.
    headers->setVideoSh(second);
    QCOMPARE(g_packetsDestroyed, 1);
    QVERIFY(headers->videoSh == second);

    auto *audio = new CountedAudioPacket;
    headers->setAudioSh(audio);
    // Setting null deletes the held audio packet too, bringing the count to 2. The video slot
    // stays as it was, so each setter touches only its own slot.
    headers->setAudioSh(nullptr);
    QCOMPARE(g_packetsDestroyed, 2);
    QVERIFY(headers->audioSh == nullptr);
    QVERIFY(headers->videoSh == second);
}

void TestVyxStreamHeadersContext::settingSameHeaderKeepsIt()
{
    VyxStreamHeaders *headers = VyxStreamHeaders::instance();
    auto *packet = new CountedAudioPacket;
    headers->setAudioSh(packet);
    // Passing the pointer the slot already holds must not delete it, or the slot would point at
    // freed memory. The count stays 0.
    headers->setAudioSh(packet);
    QCOMPARE(g_packetsDestroyed, 0);
    QVERIFY(headers->audioSh == packet);
}

void TestVyxStreamHeadersContext::clearDeletesBothAndEmptiesSlots()
{
    VyxStreamHeaders *headers = VyxStreamHeaders::instance();
    headers->clear();  // empty store: nothing happens
    QCOMPARE(g_packetsDestroyed, 0);
    headers->setVideoSh(new CountedVideoPacket);
    headers->setAudioSh(new CountedAudioPacket);
    // clear() deletes both packets (count 2) and nulls the slots. The third clear() then finds
    // nothing, so the count stays 2 instead of rising through a second delete of the same packets.
    headers->clear();
    QCOMPARE(g_packetsDestroyed, 2);
    QVERIFY(headers->videoSh == nullptr);
    QVERIFY(headers->audioSh == nullptr);
    headers->clear();
    QCOMPARE(g_packetsDestroyed, 2);
}

void TestVyxStreamHeadersContext::contextStartsEmpty()
{
    VyxContext *context = VyxContext::instance();
    QCOMPARE(VyxContext::instance(), context);
    // imageCaptureThread is atomic, so it is read with load(). Both it and the player list start
    // empty.
    QVERIFY(context->imageCaptureThread.load() == nullptr);
    QVERIFY(context->players().isEmpty());
}

void TestVyxStreamHeadersContext::removeUnknownPlayerChangesNothing()
{
    VyxContext *context = VyxContext::instance();
    PlayerPtr playing(new VyxVLCPlayer);
    PlayerPtr stranger(new VyxVLCPlayer);
    context->addPlayer(playing);
    // Removal matches by raw pointer. A player that was never added, and a null pointer, both
    // leave the list as it was.
    context->removePlayer(stranger.data());
    context->removePlayer(nullptr);
    QCOMPARE(context->players(), QList<PlayerPtr>{playing});
    context->removePlayer(playing.data());
    QVERIFY(context->players().isEmpty());
}

void TestVyxStreamHeadersContext::playerAddedTwiceIsRemovedEntirely()
{
    VyxContext *context = VyxContext::instance();
    PlayerPtr a(new VyxVLCPlayer);
    PlayerPtr b(new VyxVLCPlayer);
    context->addPlayer(a);
    context->addPlayer(b);
    // The list keeps duplicates, so a, b, a gives a size of 3. One removePlayer(a) then drops both
    // entries of a and leaves only b.
    context->addPlayer(a);
    QCOMPARE(context->players().size(), 3);
    context->removePlayer(a.data());
    QCOMPARE(context->players(), QList<PlayerPtr>{b});
    // Leaves the shared list empty for the tests that follow, since init() does not reset the
    // context.
    context->removePlayer(b.data());
}

void TestVyxStreamHeadersContext::copyKeepsRemovedPlayerAlive()
{
    // The audio thread mixes from its copy while the player's source stops and
    // drops it: the copy still owns the player.
    VyxContext *context = VyxContext::instance();
    PlayerPtr player(new VyxVLCPlayer);
    // A weak pointer does not keep the player alive, so it shows the moment the last strong
    // reference goes.
    QWeakPointer<VyxVLCPlayer> watch = player;
    context->addPlayer(player);
    QList<PlayerPtr> audioThreadCopy = context->players();
    context->removePlayer(player.data());
    player.reset();
    // After the removal and the local reset, the copy is the only remaining owner, so the player
    // still exists.
    QVERIFY(!watch.isNull());
    QByteArray out;
    // The player is still usable through the copy: takeAudio(0, out) on it returns kOk.
    QCOMPARE(audioThreadCopy.first()->takeAudio(0, out), VyxVLCPlayer::kOk);
    // Clearing the copy drops the last owner, which destroys the player and turns the weak pointer
    // null.
    audioThreadCopy.clear();
    QVERIFY(watch.isNull());
}

void TestVyxStreamHeadersContext::copyIsNeverPartial()
{
    // 200 additions give the reading loop many chances to copy the list while another thread is
    // changing it.
    const int playerCount = 200;
    QList<PlayerPtr> all;
    for (int i = 0; i < playerCount; ++i)
        all.append(PlayerPtr(new VyxVLCPlayer));

    VyxContext *context = VyxContext::instance();
    std::atomic<bool> done{false};
    // Players are added in the order of all, so any complete copy equals the first n entries of
    // all.
    std::thread adder([&] {
        for (const PlayerPtr &player : all)
            context->addPlayer(player);
        done = true;
    });
    // Every copy is the list as it stood between two additions: a prefix of `all`.
    bool consistent = true;
    int copies = 0;
    // Copying goes on until the adder is done, and happens at least once, so the check runs even
    // if the adder finishes before the first copy.
    while (!done || copies == 0) {
        const QList<PlayerPtr> copy = context->players();
        for (int i = 0; i < copy.size(); ++i)
            consistent = consistent && copy.at(i) == all.at(i);
        ++copies;
    }
    // Joins before the final checks, so the list is complete when it is compared.
    adder.join();
    QVERIFY(consistent);
    // Once the adder has finished, the list holds all 200 players in order.
    QCOMPARE(context->players(), all);
    // Removes every player so the context is left empty again.
    for (const PlayerPtr &player : all)
        context->removePlayer(player.data());
    QVERIFY(context->players().isEmpty());
}

QTEST_GUILESS_MAIN(TestVyxStreamHeadersContext)
#include "tst_VyxStreamHeadersContext.moc"
