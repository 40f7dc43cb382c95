#include "VyxFrameBufferPool.h"

#include <QtTest>

#include <algorithm>
#include <deque>

// The pool driven as libvlc 3 drives it: a picture buffer is locked, filled,
// unlocked, and displayed later when it is due; a picture that is skipped is
// unlocked and never displayed. A buffer holding a picture not yet displayed
// must never be handed out for the next lock.
namespace {
const int kSide = 4;
const int kBytesPerLine = kSide * 4;
const int kBytes = kBytesPerLine * kSide;

// What the player does on a display: lends an image over the buffer, then marks it shown.
QImage display(VyxFrameBufferPool &pool, uint8_t *buffer)
{
    QImage image = pool.lendImage(buffer, kSide, kSide, kBytesPerLine, QImage::Format_RGB32);
    pool.displayed(buffer);
    return image;
}

// libvlc's prepare step: lock, fill with the picture's number, unlock.
uint8_t *decode(VyxFrameBufferPool &pool, uint8_t pictureNumber)
{
    uint8_t *buffer = pool.acquire();
    if (buffer != nullptr) {
        std::fill(buffer, buffer + kBytes, pictureNumber);
        pool.unlocked(buffer);
    }
    return buffer;
}
}  // namespace

class TestVyxFrameBufferPool : public QObject
{
    Q_OBJECT

private slots:
    void unlockedPictureWaitsForItsDisplay();
    void severalPicturesInFlightKeepTheirBytes();
    void skippedPictureIsFreedByALaterDisplay();
    void steadyPlaybackKeepsFewBuffers();
    void displaysThatStopComingDoNotGrowThePool();
    void unlockAfterDisplayIsAlsoSafe();
    void clearWhilePicturesAwaitDisplay();
    void unknownPointerIsIgnored();
    void lentBufferWaitsForItsImages();
    void lentImageOutlivesClear();
    void noSizeGivesNoBuffer();
    void buffersAreAlignedForLibvlc();
};

// Between its unlock and its display a picture's buffer is neither with libvlc
// nor lent: the next lock must get another one, or the picture due is overwritten.
void TestVyxFrameBufferPool::unlockedPictureWaitsForItsDisplay()
{
    VyxFrameBufferPool pool;
    pool.reset(kBytes);
    uint8_t *first = decode(pool, 1);
    uint8_t *second = decode(pool, 2);  // libvlc prepares the next picture early
    QVERIFY(first && second && second != first);
    QCOMPARE(first[0], uint8_t(1));
    QImage shown = display(pool, first);
    QCOMPARE(shown.constBits()[0], uchar(1));
    shown = QImage();
    QCOMPARE(pool.acquire(), first);  // displayed and let go: free again
    QCOMPARE(pool.allocatedCount(), 2);
}

void TestVyxFrameBufferPool::severalPicturesInFlightKeepTheirBytes()
{
    VyxFrameBufferPool pool;
    pool.reset(kBytes);
    std::vector<uint8_t *> inFlight;
    for (uint8_t picture = 1; picture <= 3; ++picture)
        inFlight.push_back(decode(pool, picture));
    uint8_t *locked = pool.acquire();
    QVERIFY(std::find(inFlight.begin(), inFlight.end(), locked) == inFlight.end());
    std::fill(locked, locked + kBytes, uint8_t(0xEE));  // the next picture being filled
    for (uint8_t picture = 1; picture <= 3; ++picture) {
        const QImage shown = display(pool, inFlight[picture - 1]);
        QCOMPARE(shown.constBits()[kBytes - 1], uchar(picture));
    }
    QCOMPARE(pool.allocatedCount(), 4);
}

// libvlc skips a late picture after unlocking it and displays the next one: the
// skipped picture's buffer is free from that display on, the shown one once its
// image goes.
void TestVyxFrameBufferPool::skippedPictureIsFreedByALaterDisplay()
{
    VyxFrameBufferPool pool;
    pool.reset(kBytes);
    uint8_t *skipped = decode(pool, 1);
    uint8_t *shownBuffer = decode(pool, 2);
    QImage shown = display(pool, shownBuffer);
    QCOMPARE(pool.acquire(), skipped);
    QVERIFY(pool.acquire() != shownBuffer);  // still lent
    shown = QImage();
    QCOMPARE(pool.acquire(), shownBuffer);
    QCOMPARE(pool.allocatedCount(), 3);
}

// Playback as the player does it: it keeps its last three frames lent, libvlc
// prepares one picture ahead and skips every fifth. The pool settles at the
// buffers those need: three lent, a skipped one not yet known as skipped, the one
// awaiting display and the one being filled.
void TestVyxFrameBufferPool::steadyPlaybackKeepsFewBuffers()
{
    VyxFrameBufferPool pool;
    pool.reset(kBytes);
    std::deque<QImage> recent;
    uint8_t *ahead = decode(pool, 0);
    for (int picture = 1; picture < 1000; ++picture) {
        uint8_t *due = ahead;
        ahead = decode(pool, uint8_t(picture));
        QVERIFY(ahead != due);
        if (picture % 5 == 0)
            continue;  // `due` skipped: unlocked, never displayed
        recent.push_back(display(pool, due));
        QCOMPARE(recent.back().constBits()[0], uchar(picture - 1));
        if (recent.size() > 3)
            recent.pop_front();
    }
    QCOMPARE(pool.allocatedCount(), 6);
}

void TestVyxFrameBufferPool::displaysThatStopComingDoNotGrowThePool()
{
    VyxFrameBufferPool pool;
    pool.reset(kBytes);
    for (int picture = 0; picture < 1000; ++picture)
        decode(pool, uint8_t(picture));
    QVERIFY2(pool.allocatedCount() < 20, qPrintable(QString::number(pool.allocatedCount())));
}

// A libvlc that displays a picture before it unlocks it: the buffer is free once
// unlocked and its image let go, and a second unlock changes nothing.
void TestVyxFrameBufferPool::unlockAfterDisplayIsAlsoSafe()
{
    VyxFrameBufferPool pool;
    pool.reset(kBytes);
    uint8_t *buffer = pool.acquire();
    QImage shown = display(pool, buffer);
    QVERIFY(pool.acquire() != buffer);
    pool.unlocked(buffer);
    shown = QImage();
    uint8_t *again = pool.acquire();
    QCOMPARE(again, buffer);
    pool.unlocked(again);
    pool.unlocked(again);
    QVERIFY(pool.acquire() != again);  // waits for its display
}

// The player stops, or the format changes, while pictures await display: every
// buffer is forgotten, and late calls for them touch nothing.
void TestVyxFrameBufferPool::clearWhilePicturesAwaitDisplay()
{
    VyxFrameBufferPool pool;
    pool.reset(kBytes);
    uint8_t *waiting = decode(pool, 1);
    uint8_t *locked = pool.acquire();
    QImage lent = display(pool, decode(pool, 2));
    pool.clear();
    QCOMPARE(pool.allocatedCount(), 0);
    QCOMPARE(pool.bufferBytes(), 0);
    QVERIFY(pool.acquire() == nullptr);
    QVERIFY(pool.lendImage(waiting, kSide, kSide, kBytesPerLine, QImage::Format_RGB32).isNull());
    pool.displayed(waiting);
    pool.unlocked(locked);
    QCOMPARE(lent.constBits()[0], uchar(2));  // a lent frame keeps its bytes
    pool.reset(kBytes);
    QVERIFY(pool.acquire() != nullptr);
    QCOMPARE(pool.allocatedCount(), 1);
}

void TestVyxFrameBufferPool::unknownPointerIsIgnored()
{
    VyxFrameBufferPool pool;
    pool.reset(16);
    uint8_t stranger[16];
    pool.unlocked(stranger);
    pool.displayed(stranger);
    pool.unlocked(nullptr);
    pool.displayed(nullptr);
    QVERIFY(pool.acquire() != stranger);
    QCOMPARE(pool.allocatedCount(), 1);
}

// A displayed picture lent to the scene is not filled again while an image (or a
// copy of it) still shows it.
void TestVyxFrameBufferPool::lentBufferWaitsForItsImages()
{
    VyxFrameBufferPool pool;
    pool.reset(kBytes);
    uint8_t *shownBuffer = decode(pool, 1);
    QImage image = display(pool, shownBuffer);
    QVERIFY(!image.isNull());
    QVERIFY(image.constBits() == shownBuffer);  // no copy
    QImage copy = image;
    image = QImage();
    uint8_t *next = decode(pool, 2);
    QVERIFY(next != shownBuffer);
    display(pool, next);
    copy = QImage();
    const uint8_t *again1 = pool.acquire();
    const uint8_t *again2 = pool.acquire();
    QVERIFY(again1 == shownBuffer || again2 == shownBuffer);
    QCOMPARE(pool.allocatedCount(), 2);
    uint8_t stranger[kBytes];
    QVERIFY(pool.lendImage(stranger, kSide, kSide, kBytesPerLine, QImage::Format_RGB32).isNull());
    QVERIFY(pool.lendImage(shownBuffer, 2 * kSide, 2 * kSide, 2 * kBytesPerLine, QImage::Format_RGB32).isNull());
}

// A composition still holds the last frame of a player that was removed.
void TestVyxFrameBufferPool::lentImageOutlivesClear()
{
    QImage image;
    {
        VyxFrameBufferPool pool;
        pool.reset(kBytes);
        image = display(pool, decode(pool, 0x7F));
        pool.clear();
        QCOMPARE(pool.allocatedCount(), 0);
    }
    QCOMPARE(image.constBits()[kBytes - 1], uchar(0x7F));
}

void TestVyxFrameBufferPool::noSizeGivesNoBuffer()
{
    VyxFrameBufferPool pool;
    QVERIFY(pool.acquire() == nullptr);
    pool.reset(-5);
    QVERIFY(pool.acquire() == nullptr);
}

void TestVyxFrameBufferPool::buffersAreAlignedForLibvlc()
{
    VyxFrameBufferPool pool;
    pool.reset(640 * 360 * 4 + 3);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(reinterpret_cast<quintptr>(pool.acquire()) % 32, quintptr(0));
}

QTEST_APPLESS_MAIN(TestVyxFrameBufferPool)
#include "tst_VyxFrameBufferPool.moc"
