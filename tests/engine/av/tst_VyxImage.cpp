/*
 * The tests check how VyxImage frames share their pixel bytes. Copy construction and assignment
 * point the copy at the same data and heap count and raise the count. Deleting a holder lowers the
 * count, and the tests expect the last holder to free both bytes and count. Constructing from a
 * pointer clones into a new buffer, allocate moves an image onto a buffer of its own, and opaque
 * is never carried over. paddedStride gives the row length of the padded RGB frames that makeFrame
 * builds.
 */
#include "VyxImage.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// A small frame with recognisable bytes, as a producer fills one.
VyxImage *makeFrame(int width, int height, uint8_t seed)
{
    auto *image = new VyxImage;
    image->width = width;
    image->height = height;
    image->format = VyxImage::kFormatRgb24Padded;
    // The size is row length times height: for 4 × 2, a 12-byte stride gives 24 bytes.
    image->dataSize = VyxImage::paddedStride(width, 3) * height;
    image->data = new uint8_t[image->dataSize];
    // Byte i holds seed + i wrapped to 8 bits, the pattern holdsSeed checks, so a freed or
    // overwritten buffer shows up.
    for (int i = 0; i < image->dataSize; ++i)
        image->data[i] = uint8_t(seed + i);
    return image;
}

bool holdsSeed(const VyxImage &image, uint8_t seed)
{
    for (int i = 0; i < image.dataSize; ++i) {
        if (image.data[i] != uint8_t(seed + i))
            return false;
    }
    return true;
}

}  // namespace

class TestVyxImage : public QObject
{
    Q_OBJECT

private slots:
    void freshImage();
    void emptyImageIsDestroyedCleanly();
    void assignmentSharesAndLastFrees();
    void copiesShareLastOneFrees();
    void copyConstructorSharesWithoutPlaceholder();
    void selfAssignmentChangesNothing();
    void assignmentBetweenCopiesTakesFields();
    void cloneHasItsOwnBytes();
    void addRefAndRelease();
    void allocateLetsGoOfShare();
    void paddedStride_data();
    void paddedStride();
};

void TestVyxImage::freshImage()
{
    VyxImage image;
    QCOMPARE(image.pts, int64_t(0));
    QCOMPARE(image.width, 0);
    QCOMPARE(image.height, 0);
    QCOMPARE(image.format, -1);
    QCOMPARE(image.dataSize, 0);
    QVERIFY(image.data == nullptr);
    QVERIFY(image.opaque == nullptr);
    // The count exists even with no data and starts at 1, the image's own share.
    QVERIFY(image.refCount != nullptr);
    QCOMPARE(*image.refCount, 1);
}

void TestVyxImage::emptyImageIsDestroyedCleanly()
{
    auto *image = new VyxImage;
    delete image;  // data null, count 1: frees the count only (checked under AddressSanitizer)
    VyxImage a;
    VyxImage b;
    // After assignment, the two empty images share one count, held at 2, and data stays null.
    a = b;
    QCOMPARE(*a.refCount, 2);
    QVERIFY(a.data == nullptr);
}

void TestVyxImage::assignmentSharesAndLastFrees()
{
    std::unique_ptr<VyxImage> source(makeFrame(4, 2, 10));
    std::unique_ptr<VyxImage> target(makeFrame(2, 2, 99));  // its own buffer, count 1
    int placeholder = 0;
    target->opaque = &placeholder;
    source->pts = 1234;

    *target = *source;  // frees the target's old buffer
    QVERIFY(target->data == source->data);
    QVERIFY(target->refCount == source->refCount);
    QCOMPARE(*source->refCount, 2);
    QCOMPARE(target->pts, int64_t(1234));
    QCOMPARE(target->width, 4);
    QCOMPARE(target->dataSize, source->dataSize);
    QVERIFY(target->opaque == &placeholder);  // opaque is not copied

    // Dropping the source leaves the target as the only holder, with its bytes intact.
    source.reset();
    QCOMPARE(*target->refCount, 1);
    QVERIFY(holdsSeed(*target, 10));
}

void TestVyxImage::copiesShareLastOneFrees()
{
    auto *original = makeFrame(3, 3, 1);
    auto *first = new VyxImage;
    auto *second = new VyxImage;
    *first = *original;
    *second = *first;
    // Each assignment adds one share to the same count, so original, first and second make 3.
    QCOMPARE(*original->refCount, 3);
    delete original;
    QCOMPARE(*first->refCount, 2);
    delete first;
    QCOMPARE(*second->refCount, 1);
    QVERIFY(holdsSeed(*second, 1));
    delete second;  // the last one frees the bytes and the count
}

void TestVyxImage::copyConstructorSharesWithoutPlaceholder()
{
    std::unique_ptr<VyxImage> source(makeFrame(2, 1, 5));
    int placeholder = 0;
    source->opaque = &placeholder;
    source->pts = 40;
    {
        VyxImage copy(*source);
        QVERIFY(copy.data == source->data);
        QCOMPARE(*source->refCount, 2);
        QCOMPARE(copy.pts, int64_t(40));
        // Assignment keeps the target's own opaque, but the copy constructor starts opaque at
        // null.
        QVERIFY(copy.opaque == nullptr);
    }
    QCOMPARE(*source->refCount, 1);
    QVERIFY(holdsSeed(*source, 5));
}

void TestVyxImage::selfAssignmentChangesNothing()
{
    std::unique_ptr<VyxImage> image(makeFrame(2, 2, 7));
    uint8_t *bytes = image->data;
    VyxImage &alias = *image;
    *image = alias;
    QVERIFY(image->data == bytes);
    // Assigning an image to itself must not release its share first, or the bytes would be freed
    // before they are taken back.
    QCOMPARE(*image->refCount, 1);
    QVERIFY(holdsSeed(*image, 7));
}

void TestVyxImage::assignmentBetweenCopiesTakesFields()
{
    std::unique_ptr<VyxImage> source(makeFrame(2, 2, 3));
    VyxImage copy;
    copy = *source;
    source->pts = 80;  // each copy carries its own time
    // Assigning the same source again takes pts anew, but the count stays at 2, not 3.
    copy = *source;
    QCOMPARE(copy.pts, int64_t(80));
    QCOMPARE(*source->refCount, 2);
    QVERIFY(copy.data == source->data);
}

void TestVyxImage::cloneHasItsOwnBytes()
{
    std::unique_ptr<VyxImage> source(makeFrame(4, 4, 20));
    source->pts = 33;
    int placeholder = 0;
    source->opaque = &placeholder;
    // Built from a pointer, the image copies the bytes into its own buffer with its own count, and
    // the source's count stays 1.
    VyxImage clone(source.get());
    QVERIFY(clone.data != source->data);
    QVERIFY(clone.refCount != source->refCount);
    QCOMPARE(*clone.refCount, 1);
    QCOMPARE(*source->refCount, 1);
    QCOMPARE(clone.pts, int64_t(33));
    QCOMPARE(clone.width, 4);
    QCOMPARE(clone.format, VyxImage::kFormatRgb24Padded);
    QCOMPARE(clone.dataSize, source->dataSize);
    QVERIFY(clone.opaque == nullptr);
    QVERIFY(std::memcmp(clone.data, source->data, size_t(clone.dataSize)) == 0);
    source.reset();
    QVERIFY(holdsSeed(clone, 20));
}

void TestVyxImage::addRefAndRelease()
{
    std::unique_ptr<VyxImage> image(makeFrame(1, 1, 0));
    // addRef and release return the count after the change: from 1, addRef gives 2, and release
    // goes back to 1 without freeing.
    QCOMPARE(image->addRef(), 2);
    QCOMPARE(image->release(), 1);  // frees nothing
    QVERIFY(image->data != nullptr);
}

void TestVyxImage::allocateLetsGoOfShare()
{
    std::unique_ptr<VyxImage> source(makeFrame(2, 2, 50));
    VyxImage copy;
    copy = *source;
    // allocate drops this image's share of the source's bytes before taking 64 new ones, so the
    // source's count is back to 1.
    copy.allocate(64);
    QVERIFY(copy.data != source->data);
    QCOMPARE(copy.dataSize, 64);
    QCOMPARE(*copy.refCount, 1);
    QCOMPARE(*source->refCount, 1);
    QVERIFY(holdsSeed(*source, 50));
}

void TestVyxImage::paddedStride_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("bytesPerPixel");
    QTest::addColumn<int>("stride");
    // The stride is width × bytes per pixel rounded up to a multiple of 4: 1 × 3 = 3 → 4, 5 × 3 =
    // 15 → 16, 1366 × 3 = 4098 → 4100.
    QTest::newRow("1 RGB pixel") << 1 << 3 << 4;
    QTest::newRow("4 RGB pixels, no padding") << 4 << 3 << 12;
    QTest::newRow("5 RGB pixels") << 5 << 3 << 16;
    QTest::newRow("1366 RGB pixels") << 1366 << 3 << 4100;
    // With 4 bytes per pixel every row is already a multiple of 4, so nothing is added.
    QTest::newRow("ARGB never padded") << 3 << 4 << 12;
    QTest::newRow("empty") << 0 << 3 << 0;
}

void TestVyxImage::paddedStride()
{
    QFETCH(int, width);
    QFETCH(int, bytesPerPixel);
    QFETCH(int, stride);
    QCOMPARE(VyxImage::paddedStride(width, bytesPerPixel), stride);
}

QTEST_GUILESS_MAIN(TestVyxImage)
#include "tst_VyxImage.moc"
