/*
 * Tests MStream, a byte buffer with a read position, and its text type MString. Writers append
 * big-endian integers of 1, 2, 3, 4 or 8 bytes at the end and never move the read position.
 * Readers take bytes from the position and advance it. A failed read returns -2 and a refused skip
 * returns -3, and both leave the position and the target unchanged. dumpHex prints bytes from the
 * position to standard output, which the test captures through a temporary file.
 */
#include "MStream.h"

#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

class TestMStream : public QObject
{
    Q_OBJECT

private slots:
    void writersAppendBigEndian_data();
    void writersAppendBigEndian();
    void freshStreamIsEmpty();
    void failedReadKeepsPosition();
    void skipRefusesLandingOnEnd();
    void readersRoundTrip();
    void readStringTakesBytes();
    void stringFromPointerKeepsZeros();
    void nullTextGivesEmpty();
    void textHelpers();
    void bothWideWritersAgree();
    void readStringLengthIsUnsigned();
    void readsLeaveTargetOnFailure_data();
    void readsLeaveTargetOnFailure();
    void dumpHexStopsAtEnd_data();
    void dumpHexStopsAtEnd();
};

void TestMStream::writersAppendBigEndian_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("expected");
    // The top byte is padded with zero, so 0x12345 in three bytes is 01 23 45, most significant
    // byte first.
    QTest::newRow("3 bytes of 0x12345") << 3 << qint64(0x12345) << QByteArray::fromHex("012345");
    // Only the low bytes survive: 0x1FF in one byte is ff, and -1 in four bytes is ffffffff.
    QTest::newRow("1 byte of 0x1FF") << 1 << qint64(0x1FF) << QByteArray::fromHex("ff");
    QTest::newRow("4 bytes of -1") << 4 << qint64(-1) << QByteArray::fromHex("ffffffff");
    QTest::newRow("2 bytes of 0x1203") << 2 << qint64(0x1203) << QByteArray::fromHex("1203");
    QTest::newRow("8 bytes") << 8 << qint64(0x0102030405060708LL) << QByteArray::fromHex("0102030405060708");
}

void TestMStream::writersAppendBigEndian()
{
    QFETCH(int, width);
    QFETCH(qint64, value);
    QFETCH(QByteArray, expected);
    MStream stream;
    switch (width) {
    case 1: stream.write1Bytes(int(value)); break;
    case 2: stream.write2Bytes(int(value)); break;
    case 3: stream.write3Bytes(int(value)); break;
    case 4: stream.write4Bytes(int(value)); break;
    // Width 8 goes through the signed 64-bit overload.
    default: stream.write8Bytes(int64_t(value)); break;
    }
    QCOMPARE(QByteArray(stream.data(), stream.size()), expected);
    // Writing does not move the read position.
    QCOMPARE(stream.position(), 0);
}

void TestMStream::freshStreamIsEmpty()
{
    MStream stream;
    QCOMPARE(stream.size(), 0);
    QCOMPARE(stream.position(), 0);
    // An empty stream is already at its end.
    QVERIFY(stream.atEnd());
}

void TestMStream::failedReadKeepsPosition()
{
    MStream stream;
    stream.write2Bytes(0x1234);
    stream.write1Bytes(0x56);
    uint16_t first = 0;
    QCOMPARE(stream.read2Bytes(&first), 0);
    QCOMPARE(first, uint16_t(0x1234));
    uint16_t second = 0xBEEF;
    // Only one byte is left after the first read, so a 2-byte read fails with -2. The target keeps
    // 0xBEEF and the position stays at 2.
    QCOMPARE(stream.read2Bytes(&second), -2);
    QCOMPARE(second, uint16_t(0xBEEF));
    QCOMPARE(stream.position(), 2);
    uint64_t wide = 7;
    // An 8-byte read fails the same way and leaves its target at 7.
    QCOMPARE(stream.read8Bytes(&wide), -2);
    QCOMPARE(wide, uint64_t(7));
}

void TestMStream::skipRefusesLandingOnEnd()
{
    MStream stream;
    stream.append("0123456789", 10);
    // From position 0, a skip of 10 over 10 bytes would land exactly on the end, which is refused
    // with -3. A skip of 9 lands on the last byte and succeeds.
    QCOMPARE(stream.skip(10), -3);
    QCOMPARE(stream.position(), 0);
    QCOMPARE(stream.skip(9), 0);
    QCOMPARE(stream.position(), 9);
    // From 9, a skip of -10 would go before the start, and the largest int would pass the end.
    // Both are refused, and the position stays 9.
    QCOMPARE(stream.skip(-10), -3);
    QCOMPARE(stream.skip(2147483647), -3);  // no overflow of position + n
    QCOMPARE(stream.position(), 9);
}

void TestMStream::readersRoundTrip()
{
    MStream stream;
    stream.write1Bytes(0xAB);
    stream.write3Bytes(0xFEDCBA);
    stream.write4Bytes(int(0x89ABCDEF));
    // Values must come back in the order written. The 1 + 3 + 4 + 8 = 16 bytes become available
    // again after rewind().
    stream.write8Bytes(uint64_t(0xFFEEDDCCBBAA9988ULL));
    uint8_t one = 0;
    uint32_t three = 0, four = 0;
    uint64_t eight = 0;
    QCOMPARE(stream.read1Bytes(&one), 0);
    QCOMPARE(stream.read3Bytes(&three), 0);
    QCOMPARE(stream.read4Bytes(&four), 0);
    QCOMPARE(stream.read8Bytes(&eight), 0);
    QCOMPARE(one, uint8_t(0xAB));
    QCOMPARE(three, uint32_t(0xFEDCBA));
    QCOMPARE(four, uint32_t(0x89ABCDEF));
    QCOMPARE(eight, uint64_t(0xFFEEDDCCBBAA9988ULL));
    QVERIFY(stream.atEnd());
    // At the end, a further read fails with -2.
    QCOMPARE(stream.read1Bytes(&one), -2);
    stream.rewind();
    QCOMPARE(stream.bytesLeft(), 16);
}

void TestMStream::readStringTakesBytes()
{
    MStream stream;
    stream.append("abc\0de", 6);
    MString target("old");
    // 7 bytes are asked for and only 6 are present, so the target keeps "old".
    QCOMPARE(stream.readString(7, &target), -2);
    QCOMPARE(QByteArray(target.data(), target.size()), QByteArray("old"));
    // The 5 bytes taken include the zero byte in the middle, because the text is sized by count,
    // not by a terminator.
    QCOMPARE(stream.readString(5, &target), 0);
    QCOMPARE(QByteArray(target.data(), target.size()), QByteArray("abc\0d", 5));
    QCOMPARE(stream.position(), 5);
    // With one byte left, a request for 65535 fails with -2 and reads nothing.
    QCOMPARE(stream.readString(65535, &target), -2);  // an unsigned length near the top
}

void TestMStream::stringFromPointerKeepsZeros()
{
    const char bytes[] = {0x00, 0x41, 0x00, 0x42};
    // Built from a pointer and a count, so leading and embedded zero bytes are kept: the size is 4
    // and the last byte is 'B'.
    MString text(bytes, 4);
    QCOMPARE(text.size(), 4);
    QCOMPARE(text[3], 'B');
}

void TestMStream::nullTextGivesEmpty()
{
    QCOMPARE(MString(static_cast<const char *>(nullptr)).size(), 0);
    // A null pointer gives an empty string even with a count of 5.
    QCOMPARE(MString(nullptr, 5).size(), 0);
}

void TestMStream::textHelpers()
{
    MString text("  a,b,,c  ");
    MString trimmed = text.trimmed();
    QCOMPARE(trimmed.bytes(), std::string("a,b,,c"));
    // split drops the empty piece between the two commas, leaving a, b and c.
    const std::vector<MString> pieces = trimmed.split(",");
    QCOMPARE(int(pieces.size()), 3);
    QCOMPARE(pieces[2].bytes(), std::string("c"));
    trimmed.replaceAll(",", ";;");
    // Each comma becomes two semicolons, so ",," becomes four.
    QCOMPARE(trimmed.bytes(), std::string("a;;b;;;;c"));
    QVERIFY(trimmed.startsWith("a;") && trimmed.endsWith(";c") && trimmed.contains("b;"));
    MString number = MString::number(-42);
    number.appendNumber(12345678901LL);
    // appendNumber takes a 64-bit value: -42 followed by 12345678901 gives -4212345678901.
    QCOMPARE(number.bytes(), std::string("-4212345678901"));
}

void TestMStream::bothWideWritersAgree()
{
    MStream fromSigned;
    MStream fromUnsigned;
    fromSigned.write8Bytes(int64_t(-2));
    fromUnsigned.write8Bytes(uint64_t(0xFFFFFFFFFFFFFFFEULL));
    QCOMPARE(QByteArray(fromSigned.data(), fromSigned.size()), QByteArray::fromHex("fffffffffffffffe"));
    // -2 and 0xFFFFFFFFFFFFFFFE share one bit pattern, so the signed and unsigned 8-byte writers
    // give the same bytes.
    QCOMPARE(fromSigned.bytes(), fromUnsigned.bytes());
}

void TestMStream::readStringLengthIsUnsigned()
{
    // Lengths above 32767 are still lengths, not negative numbers.
    const int length = 40000;
    MStream stream;
    stream.append(std::string(length, 'z'));
    stream.write1Bytes(0x01);
    MString target;
    // 40000 fits in uint16_t but not in a signed 16-bit value. All 40000 bytes must be read,
    // leaving only the trailing 0x01 byte.
    QCOMPARE(stream.readString(uint16_t(length), &target), 0);
    QCOMPARE(target.size(), length);
    QCOMPARE(stream.position(), length);
    QCOMPARE(stream.bytesLeft(), 1);
}

void TestMStream::readsLeaveTargetOnFailure_data()
{
    // Each row offers one byte fewer than the width being read, so every read falls just short.
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("width");
    QTest::newRow("1 of 0") << 0 << 1;
    QTest::newRow("2 of 1") << 1 << 2;
    QTest::newRow("3 of 2") << 2 << 3;
    QTest::newRow("4 of 3") << 3 << 4;
    QTest::newRow("8 of 7") << 7 << 8;
}

void TestMStream::readsLeaveTargetOnFailure()
{
    QFETCH(int, available);
    QFETCH(int, width);
    MStream stream;
    stream.write1Bytes(0x55);
    for (int i = 0; i < available; ++i)
        stream.write1Bytes(0xAA);
    uint8_t skipped = 0;
    QCOMPARE(stream.read1Bytes(&skipped), 0);  // the position is not at the start

    uint8_t one = 0x11;
    uint16_t two = 0x2222;
    uint32_t four = 0x44444444;
    uint64_t eight = 0x8888888888888888ULL;
    int result = 0;
    switch (width) {
    case 1: result = stream.read1Bytes(&one); break;
    case 2: result = stream.read2Bytes(&two); break;
    // read3Bytes fills a 32-bit target, so it shares four with the 4-byte case.
    case 3: result = stream.read3Bytes(&four); break;
    case 4: result = stream.read4Bytes(&four); break;
    default: result = stream.read8Bytes(&eight); break;
    }
    QCOMPARE(result, -2);
    // The failed read leaves the position at 1, just after the byte read first, and every target
    // keeps its marker value.
    QCOMPARE(stream.position(), 1);
    QCOMPARE(one, uint8_t(0x11));
    QCOMPARE(two, uint16_t(0x2222));
    QCOMPARE(four, uint32_t(0x44444444));
    QCOMPARE(eight, uint64_t(0x8888888888888888ULL));
}

// Runs dumpHex with standard output sent to a file and returns what it printed.
static QByteArray capturedDump(const MStream &stream, int n)
{
    QTemporaryFile file;
    if (!file.open())
        return "no temporary file";
    // Flushing first keeps anything already buffered for stdout out of the captured file.
    fflush(stdout);
    const int savedOutput = dup(STDOUT_FILENO);
    // dup2 points descriptor 1 at the temporary file. The saved duplicate restores the original
    // output afterwards.
    dup2(file.handle(), STDOUT_FILENO);
    stream.dumpHex(n);
    dup2(savedOutput, STDOUT_FILENO);
    close(savedOutput);
    // Seeks back to the start so the printed bytes can be read.
    file.seek(0);
    return file.readAll();
}

void TestMStream::dumpHexStopsAtEnd_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("expected");
    // The stream holds 99 0a ff 00, and the skip leaves the position at 1, so printing starts at
    // 0a. Each byte prints as two hex digits and two spaces, and a line break ends the output.
    QTest::newRow("two bytes") << 2 << QByteArray("0a  ff  \n");
    QTest::newRow("all left") << 3 << QByteArray("0a  ff  00  \n");
    // A count past the end prints only the three bytes left. Zero and negative counts print just
    // the line break.
    QTest::newRow("more than left") << 1000 << QByteArray("0a  ff  00  \n");
    QTest::newRow("none") << 0 << QByteArray("\n");
    QTest::newRow("negative") << -5 << QByteArray("\n");
}

void TestMStream::dumpHexStopsAtEnd()
{
    QFETCH(int, n);
    QFETCH(QByteArray, expected);
    MStream stream;
    stream.write1Bytes(0x99);
    stream.write1Bytes(0x0A);
    stream.write1Bytes(0xFF);
    stream.write1Bytes(0x00);
    QCOMPARE(stream.skip(1), 0);  // printing starts at the read position
    QCOMPARE(capturedDump(stream, n), expected);
    // Printing does not move the read position.
    QCOMPARE(stream.position(), 1);
}

QTEST_GUILESS_MAIN(TestMStream)
#include "tst_MStream.moc"
