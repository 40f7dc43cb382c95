/*
 * Checks byte for byte what the publisher produces: the RTMP onMetaData message body and the
 * file's script body built from the same FlvMetaData, the FLV file header, the tag framing, the
 * raw H.264 bodies and the recording file names. Expected bytes are assembled by hand from the
 * small AMF0 helpers key, stringValue and number, or written as hex literals. Every result goes
 * through bytesOf and toHex before QCOMPARE, so a mismatch prints both byte strings.
 */
#include "FlvMetaData.h"
#include "VyxFlvFileName.h"
#include "VyxFlvTagWriter.h"
#include "VyxRtmpMuxer.h"

#include <QtTest>

// Byte layouts of what the publisher sends and records: the onMetaData body, the
// FLV file header and tags, and the names of recording files.
class TestFlvTags : public QObject
{
    Q_OBJECT

private slots:
    void metaDataBodyIsByteExact();
    void recordedScriptBodyLacksSetDataFrame();
    void audioCodecFollowsTheFormat_data();
    void audioCodecFollowsTheFormat();
    void fileHeaderBytes();
    void tagLayout_data();
    void tagLayout();
    void rawH264Bodies();
    void recordingNames_data();
    void recordingNames();
};

namespace {

// Turns any MString into a QByteArray so results can be hex-compared and searched with contains().
QByteArray bytesOf(const MString &stream)
{
    return QByteArray(stream.data(), stream.size());
}

// AMF0 pieces of the golden vector, written out by hand.
QByteArray key(const char *text)
{
    const QByteArray bytes(text);
    // Builds a 16-bit big-endian length prefix followed by the text. For "width" the length 5
    // becomes hex "5", is padded to "0005" and then becomes the bytes 00 05.
    return QByteArray::fromHex(QByteArray::number(bytes.size(), 16).rightJustified(4, '0')) + bytes;
}

QByteArray stringValue(const char *text)
{
    // The 0x02 marker followed by the length-prefixed text. This is the same layout as the
    // "@setDataFrame" and "onMetaData" headers in the expected vector.
    return QByteArray::fromHex("02") + key(text);
}

QByteArray number(const char *ieeeHex)
{
    // The 0x00 marker followed by the 8 bytes given in hex, so the caller spells out each double
    // in big-endian order.
    return QByteArray::fromHex("00") + QByteArray::fromHex(ieeeHex);
}

FlvMetaData edgeCaseMetaData()
{
    FlvMetaData metaData;   // 1280x720 at 25 fps, AAC 44100 Hz stereo at 96 kbit/s
    metaData.width = 1280;
    metaData.height = 720;
    metaData.frameRate = 25;
    metaData.audioDataRateKbps = 96;
    metaData.audioSampleRate = 44100;
    metaData.stereo = true;
    metaData.videoDataRateKbps = 800;
    // Copied verbatim into the body as a string value, which is why the expected vector repeats it
    // exactly.
    metaData.creationDate = QStringLiteral("2024-05-06 07:08:09");
    return metaData;
}

}  // namespace

void TestFlvTags::metaDataBodyIsByteExact()
{
    // The 0x0d and 0x0a prefixes are the lengths of "@setDataFrame" (13) and "onMetaData" (10).
    // videoDataRateKbps is set to 800, yet no videodatarate key is expected: the message body
    // leaves it out.
    const QByteArray expected =
        QByteArray::fromHex("02000d") + "@setDataFrame"
        + QByteArray::fromHex("02000a") + "onMetaData"
        + QByteArray::fromHex("03")
        + key("encoder") + stringValue("ostro live publisher 1.0")
        + key("encoder_authors") + stringValue("the ostro developers")
        + key("width") + number("4094000000000000")            // 1280.0
        + key("height") + number("4086800000000000")           // 720.0
        + key("framerate") + number("4039000000000000")        // 25.0
        + key("videocodecid") + number("401c000000000000")     // 7.0
        + key("audiodatarate") + number("4058000000000000")    // 96.0
        + key("audiosamplerate") + number("40e5888000000000")  // 44100.0
        + key("audiosamplesize") + number("4090000000000000")  // 1024.0
        + key("audiocodecid") + number("4024000000000000")     // 10.0
        + key("audiochannels") + number("4000000000000000")    // 2.0
        + key("creationdate") + stringValue("2024-05-06 07:08:09")
        + key("canSeekToEnd") + stringValue("false")           // a string, not a boolean
        + QByteArray::fromHex("000009");
    QCOMPARE(bytesOf(VyxRtmpMuxer::metaDataMessageBody(edgeCaseMetaData())).toHex(), expected.toHex());
}

void TestFlvTags::recordedScriptBodyLacksSetDataFrame()
{
    VyxRtmpMuxer unconnected;
    MStream recordCopy;
    // Without a connection the send fails, but the copy for the file is still made.
    QCOMPARE(unconnected.setMetaData(edgeCaseMetaData(), recordCopy), 0);
    const QByteArray message = bytesOf(VyxRtmpMuxer::metaDataMessageBody(edgeCaseMetaData()));
    // The file's form: no wrapper, the properties as an ECMA array of 15: the
    // message's up to the creation date, then duration and file size (0 until the
    // recording closes) and canSeekToEnd as a boolean.
    const QByteArray shared = message.mid(3 + 13 + 3 + 10 + 1);
    const QByteArray canSeekToEndString = key("canSeekToEnd") + stringValue("false") + QByteArray::fromHex("000009");
    QVERIFY(shared.endsWith(canSeekToEndString));
    // 0x08 is followed by the count 0x0000000f, which is 15. That is the message's 13 properties
    // minus its string canSeekToEnd, plus duration, filesize and a boolean canSeekToEnd.
    const QByteArray expected = QByteArray::fromHex("02000a") + "onMetaData" + QByteArray::fromHex("080000000f")
                                + shared.left(shared.size() - canSeekToEndString.size())
                                + key("duration") + number("0000000000000000")
                                + key("filesize") + number("0000000000000000")
                                + key("canSeekToEnd") + QByteArray::fromHex("0100")
                                + QByteArray::fromHex("000009");
    QCOMPARE(bytesOf(recordCopy).toHex(), expected.toHex());
}

// FLV's sound format and sample size: AAC keeps what servers have always been sent;
// MP3 says MP3 (2) and 16-bit samples.
void TestFlvTags::audioCodecFollowsTheFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("codecId");
    QTest::addColumn<int>("sampleSize");
    QTest::addColumn<QByteArray>("codecIdNumber");
    QTest::addColumn<QByteArray>("sampleSizeNumber");
    QTest::newRow("AAC") << "AAC" << 10 << 1024 << QByteArray("4024000000000000") << QByteArray("4090000000000000");
    QTest::newRow("MP3") << "MP3" << 2 << 16 << QByteArray("4000000000000000") << QByteArray("4030000000000000");
}

void TestFlvTags::audioCodecFollowsTheFormat()
{
    QFETCH(QString, format);
    QFETCH(int, codecId);
    QFETCH(int, sampleSize);
    QFETCH(QByteArray, codecIdNumber);
    QFETCH(QByteArray, sampleSizeNumber);
    FlvMetaData metaData;
    metaData.setAudioFormat(format);
    QCOMPARE(metaData.audioCodecId, codecId);
    QCOMPARE(metaData.audioSampleSize, sampleSize);
    // The video codec id stays 7 whatever the audio format is.
    QCOMPARE(metaData.videoCodecId, 7);
    metaData.stereo = false;
    // The file's script body and the RTMP message body must agree on every audio field checked
    // below.
    for (const QByteArray &body : {bytesOf(VyxRtmpMuxer::metaDataScriptBody(metaData)),
                                   bytesOf(VyxRtmpMuxer::metaDataMessageBody(metaData))}) {
        QVERIFY(body.contains(key("audiocodecid") + number(codecIdNumber.constData())));
        QVERIFY(body.contains(key("audiosamplesize") + number(sampleSizeNumber.constData())));
        QVERIFY(body.contains(key("audiochannels") + number("3ff0000000000000")));   // mono: 1.0
        QVERIFY(!body.contains("videodatarate"));
    }
}

void TestFlvTags::fileHeaderBytes()
{
    // Nine header bytes come first, then a 32-bit zero. The first tag written after this header
    // therefore follows a zero previous-tag size.
    QCOMPARE(bytesOf(VyxFlvTagWriter::fileHeader()).toHex(), QByteArray("464c56010500000009" "00000000"));
}

void TestFlvTags::tagLayout_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("dts");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expectedHex");
    // type, size, time 0-23, time 24-31, stream id, body, previous-tag size
    QTest::newRow("dts 2^24 + 5") << 9 << qint64((1 << 24) + 5) << QByteArray::fromHex("1701")
        << QByteArray("09" "000002" "000005" "01" "000000" "1701" "0000000d");
    QTest::newRow("script at 0") << 18 << qint64(0) << QByteArray::fromHex("0500")
        << QByteArray("12" "000002" "000000" "00" "000000" "0500" "0000000d");
    // 0x1FF123456 gives 123456 in the low field and ff in the high byte; the bit above 32 is
    // dropped. The final size 0x0e is 14, which is 11 plus 3.
    QTest::newRow("audio, high byte and low 32 bits") << 8 << qint64(0x1FF123456LL) << QByteArray::fromHex("af01aa")
        << QByteArray("08" "000003" "123456" "ff" "000000" "af01aa" "0000000e");
}

void TestFlvTags::tagLayout()
{
    QFETCH(int, type);
    QFETCH(qint64, dts);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expectedHex);
    const MStream tag = VyxFlvTagWriter::tag(static_cast<uint8_t>(type), dts, MString(body.constData(), body.size()));
    QCOMPARE(bytesOf(tag).toHex(), expectedHex);
}

void TestFlvTags::rawH264Bodies()
{
    const QByteArray sps = QByteArray::fromHex("6742c01e");
    const QByteArray pps = QByteArray::fromHex("68ce3c80");
    QCOMPARE(bytesOf(VyxFlvTagWriter::avcSequenceHeaderBody(MString(sps.constData(), sps.size()),
                                                            MString(pps.constData(), pps.size()))).toHex(),
             QByteArray("1700000000" "0142c01effe1" "0004" "6742c01e" "01" "0004" "68ce3c80"));
    // Each NAL unit gets a 4-byte length prefix. The first NAL byte decides the header byte: 0x65
    // gives 17 and 0x41 gives 27.
    QCOMPARE(bytesOf(VyxRtmpMuxer::avcFrameBody(MString("\x65\x88", 2))).toHex(),
             QByteArray("1701000000" "00000002" "6588"));   // IDR: key frame
    QCOMPARE(bytesOf(VyxRtmpMuxer::avcFrameBody(MString("\x41\x9a", 2))).toHex(),
             QByteArray("2701000000" "00000002" "419a"));   // other slices: inter frame
}

void TestFlvTags::recordingNames_data()
{
    QTest::addColumn<int>("alternative");
    QTest::addColumn<QString>("expected");
    // Alternative 0 has no suffix; alternative n adds "-n" before ".flv". The start time is
    // written as year-month-day-hour-minute-second.
    QTest::newRow("first") << 0 << QStringLiteral("/rec/2024-01-02-03-04-05.flv");
    QTest::newRow("second in the same second") << 1 << QStringLiteral("/rec/2024-01-02-03-04-05-1.flv");
    QTest::newRow("third") << 2 << QStringLiteral("/rec/2024-01-02-03-04-05-2.flv");
}

void TestFlvTags::recordingNames()
{
    QFETCH(int, alternative);
    QFETCH(QString, expected);
    const QDateTime start(QDate(2024, 1, 2), QTime(3, 4, 5));
    QCOMPARE(VyxFlvFileName::candidate(QStringLiteral("/rec"), start, alternative), expected);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestFlvTags)
#include "tst_FlvTags.moc"
