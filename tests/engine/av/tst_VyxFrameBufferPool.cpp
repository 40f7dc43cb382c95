#include "VyxFrameBufferPool.h"

#include <QtTest>

#include <algorithm>

// libvlc locks a picture buffer per frame and unlocks it when the picture goes
// back to its pool, displayed or dropped; the pool must reuse buffers on either
// path and free all of them on clear.
class TestVyxFrameBufferPool : public QObject
{
    Q_OBJECT

private slots:
    void droppedBuffersAreReused();
    void buffersStayBoundedOverManyFrames();
    void unknownPointerIsIgnored();
    void clearFreesEverything();
    void noSizeGivesNoBuffer();
    void lentBufferWaitsForItsImages();
    void lentImageOutlivesClear();
};

void TestVyxFrameBufferPool::droppedBuffersAreReused()
{
    VyxFrameBufferPool pool;
    pool.reset(640 * 360 * 3);
    uint8_t *shown = pool.acquire();
    uint8_t *dropped = pool.acquire();
    QVERIFY(shown && dropped && shown != dropped);
    pool.release(dropped);  // never displayed
    pool.release(shown);
    const uint8_t *again1 = pool.acquire();
    const uint8_t *again2 = pool.acquire();
    QVERIFY((again1 == shown && again2 == dropped) || (again1 == dropped && again2 == shown));
    QCOMPARE(pool.allocatedCount(), 2);
}

void TestVyxFrameBufferPool::buffersStayBoundedOverManyFrames()
{
    VyxFrameBufferPool pool;
    pool.reset(16);
    for (int frame = 0; frame < 1000; ++frame) {
        uint8_t *a = pool.acquire();
        uint8_t *b = pool.acquire();
        pool.release(b);
        pool.release(a);
        pool.release(a);  // a second unlock of one buffer must not hand it out twice
    }
    QCOMPARE(pool.allocatedCount(), 2);
    QVERIFY(pool.acquire() != pool.acquire());
}

void TestVyxFrameBufferPool::unknownPointerIsIgnored()
{
    VyxFrameBufferPool pool;
    pool.reset(16);
    uint8_t stranger[16];
    pool.release(stranger);
    pool.release(nullptr);
    QVERIFY(pool.acquire() != stranger);
    QCOMPARE(pool.allocatedCount(), 1);
}

void TestVyxFrameBufferPool::clearFreesEverything()
{
    VyxFrameBufferPool pool;
    pool.reset(16);
    const uint8_t *outstanding = pool.acquire();
    pool.acquire();
    pool.clear();
    QCOMPARE(pool.allocatedCount(), 0);
    pool.release(outstanding);  // a late unlock after clear touches nothing
    QCOMPARE(pool.allocatedCount(), 0);
    QCOMPARE(pool.bufferBytes(), 0);
}

// A displayed picture lent to the scene is not decoded into again while an image
// (or a copy of it) still shows it, even after libvlc unlocked it.
void TestVyxFrameBufferPool::lentBufferWaitsForItsImages()
{
    VyxFrameBufferPool pool;
    pool.reset(4 * 4 * 4);
    uint8_t *shown = pool.acquire();
    QImage image = pool.lendImage(shown, 4, 4, 16, QImage::Format_RGB32);
    QVERIFY(!image.isNull());
    QVERIFY(image.constBits() == shown);  // no copy
    pool.release(shown);
    QImage copy = image;
    image = QImage();
    uint8_t *next = pool.acquire();
    QVERIFY(next != shown);
    pool.release(next);
    copy = QImage();
    const uint8_t *again1 = pool.acquire();
    const uint8_t *again2 = pool.acquire();
    QVERIFY(again1 == shown || again2 == shown);
    QCOMPARE(pool.allocatedCount(), 2);
    uint8_t stranger[64];
    QVERIFY(pool.lendImage(stranger, 4, 4, 16, QImage::Format_RGB32).isNull());
    QVERIFY(pool.lendImage(shown, 8, 8, 32, QImage::Format_RGB32).isNull());  // larger than the buffer
}

// The player stops (or the format changes) while a composition still holds its last
// frame: the image keeps its bytes until it is let go.
void TestVyxFrameBufferPool::lentImageOutlivesClear()
{
    QImage image;
    {
        VyxFrameBufferPool pool;
        pool.reset(2 * 2 * 4);
        uint8_t *buffer = pool.acquire();
        std::fill(buffer, buffer + 16, uint8_t(0x7F));
        image = pool.lendImage(buffer, 2, 2, 8, QImage::Format_RGB32);
        pool.release(buffer);
        pool.clear();
        QCOMPARE(pool.allocatedCount(), 0);
    }
    QCOMPARE(image.constBits()[15], uchar(0x7F));
}

void TestVyxFrameBufferPool::noSizeGivesNoBuffer()
{
    VyxFrameBufferPool pool;
    QVERIFY(pool.acquire() == nullptr);
    pool.reset(-5);
    QVERIFY(pool.acquire() == nullptr);
}

QTEST_APPLESS_MAIN(TestVyxFrameBufferPool)
#include "tst_VyxFrameBufferPool.moc"
