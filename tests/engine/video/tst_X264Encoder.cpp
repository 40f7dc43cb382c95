/*
 * Tests the H.264 encoder path: the x264 parameters derived from settings in the MOption
 * singleton, the frame interval, the choice of level, the sequence header stored in
 * VyxStreamHeaders, the refusal of unusable sizes, and how encoded pictures fill placeholder
 * packets waiting in VyxAVQueue. Each test writes settings first, then builds an encoder or
 * encoder thread whose init() reads them. The queue and header singletons outlive a test, so
 * cleanup destroys the queue and clears the headers after each one. Helpers parse payloads laid
 * out like FLV AVC video data: a 5-byte head followed by NAL units with 4-byte big-endian lengths.
 */
#include "MOption.h"
#include "VyxAVQueue.h"
#include "VyxEncoderThread.h"
#include "VyxH264Level.h"
#include "VyxStreamHeaders.h"
#include "VyxTimestampBulider.h"
#include "VyxVideoPacket.h"
#include "VyxX264Encoder.h"

#include <QtTest>

#include <vector>

namespace {
void writeEncoderSettings(const QSize &res, int fps, int bitrateKbps, int keyFrameSeconds)
{
    MOption *options = MOption::instance();
    // An invalid size is written as an empty string, so the encoder finds no usable resolution.
    if (res.isValid())
        options->setOption(res, QStringLiteral("res"), QStringLiteral("encoder"));
    else
        options->setOption(QString(), QStringLiteral("res"), QStringLiteral("encoder"));
    options->setOption(fps, QStringLiteral("fps"), QStringLiteral("encoder"));
    options->setOption(bitrateKbps, QStringLiteral("bitrate"), QStringLiteral("encoder"));
    // Key-frame spacing is in seconds. For example, 2 s at 25 fps gives i_keyint_max 50.
    options->setOption(keyFrameSeconds, QStringLiteral("KeyFrameInterval"), QStringLiteral("x264"));
}

QByteArray bytesOf(const VyxAVPacket *packet)
{
    return QByteArray(packet->payload.data(), packet->payload.size());
}

quint32 bigEndian(const QByteArray &bytes, int at, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// Splits a picture body after its 5-byte head into length-prefixed NAL units;
// empty when the lengths do not cover the body exactly.
QList<QByteArray> nalUnits(const QByteArray &body)
{
    QList<QByteArray> units;
    // Starts past the 5-byte head.
    int at = 5;
    while (at + 4 <= body.size()) {
        const int length = int(bigEndian(body, at, 4));
        // A zero length or one that runs past the body means the layout is wrong, so no units are
        // returned.
        if (length <= 0 || at + 4 + length > body.size())
            return {};
        units.append(body.mid(at + 4, length));
        at += 4 + length;
    }
    // Fewer than 4 leftover bytes also count as a bad layout.
    return at == body.size() ? units : QList<QByteArray>();
}

int nalType(const QByteArray &unit)
{
    // The low five bits of a NAL header are its type: 5 is an IDR slice, 6 SEI, 7 SPS, 8 PPS.
    return quint8(unit.at(0)) & 0x1F;
}

VyxVideoPacket *placeholder(int64_t dtsMs)
{
    // Only dts is set. The encoder later fills payload and marks it ready.
    VyxVideoPacket *packet = new VyxVideoPacket;
    packet->dts = dtsMs;
    return packet;
}

// A grey I420 picture with a moving bar, so that pictures differ.
std::vector<uint8_t> picture(int width, int height, int index)
{
    // The size is width*height luma bytes plus two quarter-size chroma planes, all mid grey 128.
    // The bar is 8 luma columns of 235 starting at (index*4) mod width. For example, at width 320,
    // index 1 covers columns 4 to 11.
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 3 / 2, 128);
    for (int y = 0; y < height; ++y)
        for (int x = (index * 4) % width; x < qMin(width, (index * 4) % width + 8); ++x)
            bytes[size_t(y) * size_t(width) + size_t(x)] = 235;
    return bytes;
}
}

class TestX264Encoder : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void parametersFollowSettings();
    void videoIntervalFromFps_data();
    void videoIntervalFromFps();
    void levelForStream_data();
    void levelForStream();
    void sequenceHeaderStoredNothingQueued_data();
    void sequenceHeaderStoredNothingQueued();
    void unusableSizeFailsCleanly_data();
    void unusableSizeFailsCleanly();
    void heldBackPictureFillsOldestPlaceholderLater();
    void pictureWithoutPlaceholderIsDiscarded();
};

void TestX264Encoder::cleanup()
{
    // Both singletons keep packets across tests unless reset here.
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();
}

void TestX264Encoder::parametersFollowSettings()
{
    writeEncoderSettings(QSize(640, 480), 25, 2000, 2);
    VyxX264Encoder encoder;
    QCOMPARE(encoder.init(), 0);
    const x264_param_t *p = encoder.parameters();
    QVERIFY(p != nullptr);
    QCOMPARE(p->i_keyint_max, 50);
    QCOMPARE(p->i_timebase_num, 1u);
    QCOMPARE(p->i_timebase_den, 25u);
    QCOMPARE(p->i_fps_num, 25u);
    QCOMPARE(p->i_fps_den, 1u);  // rate control plans for the real frame rate
    QCOMPARE(p->rc.i_rc_method, X264_RC_ABR);
    QCOMPARE(p->rc.i_bitrate, 2000);
    // 7200 = 2000 × 3.6, the same VBV factor levelForStream uses.
    QCOMPARE(p->rc.i_vbv_max_bitrate, 7200);
    QCOMPARE(p->rc.i_vbv_buffer_size, 7200);
    QCOMPARE(p->i_level_idc, 30);
    // Variable-frame-rate input, length-prefixed output rather than Annex B, and headers that are
    // not repeated in pictures, since they are stored once as the sequence header.
    QCOMPARE(p->b_vfr_input, 1);
    QCOMPARE(p->b_annexb, 0);
    QCOMPARE(p->b_repeat_headers, 0);
    QCOMPARE(p->vui.b_fullrange, 0);
    QCOMPARE(encoder.size(), QSize(640, 480));

    // The preset, tune and B-frame settings of the settings page change nothing.
    MOption::instance()->setOption(QStringLiteral("ultrafast"), QStringLiteral("preset"), QStringLiteral("x264"));
    MOption::instance()->setOption(QStringLiteral("true"), QStringLiteral("EnableBFrame"), QStringLiteral("x264"));
    VyxX264Encoder other;
    QCOMPARE(other.init(), 0);
    QCOMPARE(other.parameters()->i_bframe, 0);
    // Matching the first encoder's refinement shows the preset setting was ignored.
    QCOMPARE(other.parameters()->analyse.i_subpel_refine, p->analyse.i_subpel_refine);
}

void TestX264Encoder::videoIntervalFromFps_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<float>("intervalMs");
    // fps 0 falls back to the 25 fps interval of 40 ms.
    QTest::newRow("0") << 0 << 40.0f;
    QTest::newRow("25") << 25 << 40.0f;
    QTest::newRow("30") << 30 << 1000.0f / 30.0f;
}

void TestX264Encoder::videoIntervalFromFps()
{
    QFETCH(int, fps);
    QFETCH(float, intervalMs);
    MOption::instance()->setOption(fps, QStringLiteral("fps"), QStringLiteral("encoder"));
    QCOMPARE(videoInterval(), intervalMs);
}

void TestX264Encoder::levelForStream_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("bitrateKbps");
    QTest::addColumn<int>("level");
    QTest::newRow("640x480 25 fps") << QSize(640, 480) << 25 << 2000 << 30;
    // 854x480 is 54×30 = 1620 macroblocks. At 25 fps that is 40500 a second; at 30 fps it is
    // 48600, which exceeds level 3.0.
    QTest::newRow("854x480 25 fps: exactly 3.0") << QSize(854, 480) << 25 << 1500 << 30;
    QTest::newRow("854x480 30 fps: too many macroblocks a second") << QSize(854, 480) << 30 << 1500 << 31;
    QTest::newRow("640x480 VBV above 3.0") << QSize(640, 480) << 15 << 3000 << 31;
    QTest::newRow("1280x720 30 fps") << QSize(1280, 720) << 30 << 1500 << 31;
    QTest::newRow("1280x720 60 fps") << QSize(1280, 720) << 60 << 3000 << 32;
    QTest::newRow("1920x1080 30 fps") << QSize(1920, 1080) << 30 << 4000 << 40;
}

void TestX264Encoder::levelForStream()
{
    QFETCH(QSize, size);
    QFETCH(int, fps);
    QFETCH(int, bitrateKbps);
    QFETCH(int, level);
    // VBV rate and buffer both equal 3.6 × bitrate. For example, 3000 kbps gives 10800, which
    // pushes the 640x480 row above level 3.0.
    const int vbvKbps = int(bitrateKbps * 3.6);
    QCOMPARE(h264LevelFor(size.width(), size.height(), fps, vbvKbps, vbvKbps), level);
}

void TestX264Encoder::sequenceHeaderStoredNothingQueued_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("level");
    QTest::newRow("640x480") << QSize(640, 480) << 15 << 30;
    QTest::newRow("1280x720") << QSize(1280, 720) << 30 << 31;
}

void TestX264Encoder::sequenceHeaderStoredNothingQueued()
{
    QFETCH(QSize, size);
    QFETCH(int, fps);
    QFETCH(int, level);
    writeEncoderSettings(size, fps, 1500, 2);
    VyxEncoderThread thread;
    QCOMPARE(thread.init(), 0);
    // The queue's timestamp builder is set to 1000/fps ms per picture.
    QCOMPARE(VyxAVQueue::instance()->timestampBuilder()->videoInterval(), 1000.0f / float(fps));

    const VyxAVPacket *header = VyxStreamHeaders::instance()->videoSh;
    QVERIFY(header != nullptr);
    QCOMPARE(int(header->type), int(VyxAVPacket::kTypeVideo));
    QCOMPARE(header->dts, int64_t(0));
    const QByteArray sh = bytesOf(header);
    // Key frame with AVC codec, packet type 0 (sequence header), composition time 0, then
    // configuration version 1.
    QCOMPARE(sh.left(6), QByteArray::fromHex("170000000001"));
    QCOMPARE(quint8(sh.at(6)), quint8(77));        // Main profile
    QCOMPARE(quint8(sh.at(8)), quint8(level));     // level signalled
    // 0xff selects 4-byte NAL lengths (lengthSizeMinusOne = 3), and 0xe1 announces one SPS.
    QCOMPARE(sh.mid(9, 2), QByteArray::fromHex("ffe1"));
    const int spsBytes = int(bigEndian(sh, 11, 2));
    const QByteArray sps = sh.mid(13, spsBytes);
    QCOMPARE(nalType(sps), 7);
    QCOMPARE(sh.mid(6, 3), sps.mid(1, 3));         // profile, compatibility, level from the SPS
    // Exactly one PPS follows the SPS.
    QCOMPARE(quint8(sh.at(13 + spsBytes)), quint8(1));
    const int ppsBytes = int(bigEndian(sh, 14 + spsBytes, 2));
    QCOMPARE(nalType(sh.mid(16 + spsBytes, ppsBytes)), 8);
    // Nothing follows the PPS.
    QCOMPARE(sh.size(), 16 + spsBytes + ppsBytes);

    // Nothing is queued at set-up: the SEI message waits for the first picture.
    QCOMPARE(VyxAVQueue::instance()->size(), 0);
}

void TestX264Encoder::unusableSizeFailsCleanly_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("odd width") << QSize(641, 480);
    QTest::newRow("odd height") << QSize(640, 479);
    QTest::newRow("missing") << QSize();
}

void TestX264Encoder::unusableSizeFailsCleanly()
{
    QFETCH(QSize, size);
    writeEncoderSettings(size, 25, 800, 2);
    VyxEncoderThread thread;
    QCOMPARE(thread.init(), -1);
    QVERIFY(!thread.encoder()->isOpen());
    QVERIFY(VyxStreamHeaders::instance()->videoSh == nullptr);
    QCOMPARE(VyxAVQueue::instance()->size(), 0);

    // 642×480×2 bytes is more than any tested size needs, so the buffer is never too short. encode
    // still returns -1 on an encoder that did not open.
    const std::vector<uint8_t> bytes(size_t(642) * 480 * 2, 0);
    QCOMPARE(thread.encoder()->encode(bytes.data(), 0, nullptr), -1);
}

void TestX264Encoder::heldBackPictureFillsOldestPlaceholderLater()
{
    const int width = 320;
    const int height = 240;
    writeEncoderSettings(QSize(width, height), 25, 800, 2);
    VyxX264Encoder encoder;
    QCOMPARE(encoder.init(), 0);
    VyxAVQueue *queue = VyxAVQueue::instance();
    QList<VyxVideoPacket *> placeholders;
    // Three placeholders are queued in advance, in dts order.
    for (int64_t dts : {40, 80, 120}) {
        placeholders.append(placeholder(dts));
        queue->enqueue(placeholders.last());
    }

    // The first picture stays inside x264 for one call.
    QCOMPARE(encoder.encode(picture(width, height, 0).data(), 0, placeholders.at(0)), -2);
    QVERIFY(!placeholders.at(0)->ready);
    QCOMPARE(placeholders.at(0)->payload.size(), 0);

    // The output of the first picture fills the oldest placeholder, not the one passed in this
    // call.
    QCOMPARE(encoder.encode(picture(width, height, 1).data(), 0, placeholders.at(1)), 0);
    QVERIFY(placeholders.at(0)->ready);
    QVERIFY(!placeholders.at(1)->ready);
    const QByteArray key = bytesOf(placeholders.at(0));
    // 0x17 marks a key frame, followed by packet type 1 (NAL units) and composition time 0.
    QCOMPARE(key.left(5), QByteArray::fromHex("1701000000"));
    const QList<QByteArray> keyUnits = nalUnits(key);
    QVERIFY(!keyUnits.isEmpty());
    // The encoder's SEI message leads the first picture, then its IDR slices.
    QCOMPARE(nalType(keyUnits.first()), 6);
    QVERIFY(std::any_of(keyUnits.begin(), keyUnits.end(), [](const QByteArray &u) { return nalType(u) == 5; }));

    QCOMPARE(encoder.encode(picture(width, height, 2).data(), 0, placeholders.at(2)), 0);
    QVERIFY(placeholders.at(1)->ready);
    QVERIFY(!placeholders.at(2)->ready);
    const QByteArray inter = bytesOf(placeholders.at(1));
    // 0x27 marks an inter frame.
    QCOMPARE(inter.left(5), QByteArray::fromHex("2701000000"));
    const QList<QByteArray> interUnits = nalUnits(inter);
    QVERIFY(!interUnits.isEmpty());
    QVERIFY(std::all_of(interUnits.begin(), interUnits.end(),
                        [](const QByteArray &u) { return nalType(u) != 5 && nalType(u) != 6; }));

    // Placeholders keep their times; the ready run leaves in order.
    QList<VyxAVPacket *> ready = queue->takeReady();
    QCOMPARE(ready.size(), 2);
    QCOMPARE(ready.at(0)->dts, int64_t(40));
    QCOMPARE(ready.at(1)->dts, int64_t(80));
    qDeleteAll(ready);
}

void TestX264Encoder::pictureWithoutPlaceholderIsDiscarded()
{
    writeEncoderSettings(QSize(160, 120), 25, 300, 2);
    VyxX264Encoder encoder;
    QCOMPARE(encoder.init(), 0);
    // The first picture is held back, as in the previous test.
    QCOMPARE(encoder.encode(picture(160, 120, 0).data(), 0, nullptr), -2);
    // Output arrives but no placeholder is waiting, so it is dropped and -1 is returned.
    QCOMPARE(encoder.encode(picture(160, 120, 1).data(), 0, nullptr), -1);
    VyxVideoPacket *later = placeholder(40);
    VyxAVQueue::instance()->enqueue(later);
    // The next output goes into the placeholder queued after the drop.
    QCOMPARE(encoder.encode(picture(160, 120, 2).data(), 0, later), 0);
    QVERIFY(later->ready);
}

QTEST_GUILESS_MAIN(TestX264Encoder)
#include "tst_X264Encoder.moc"
