#include "VyxFrameBufferPool.h"

#include <QtTest>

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

void TestVyxFrameBufferPool::noSizeGivesNoBuffer()
{
    VyxFrameBufferPool pool;
    QVERIFY(pool.acquire() == nullptr);
    pool.reset(-5);
    QVERIFY(pool.acquire() == nullptr);
}

QTEST_APPLESS_MAIN(TestVyxFrameBufferPool)
#include "tst_VyxFrameBufferPool.moc"
