#include "AvSyncProbe.h"
#include "CapturedLog.h"
#include "MediaFixtures.h"
#include "ToneAnalysis.h"
#include "VyxContext.h"
#include "VyxImageProcessThread.h"
#include "VyxLog.h"
#include "VyxStreamClock.h"
#include "VyxVLCPlayer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Playback is real time: a first frame comes well within this after start.
const int kFirstFrameTimeoutMs = 8000;
const int kPcmTimeoutMs = 8000;
const int kSamplesPerCallback = 1024;

// Exposes the buffer's append, which libvlc's audio callback uses.
class BufferedPlayer : public VyxVLCPlayer
{
public:
    using VyxVLCPlayer::appendAudio;
};

bool isPlaying(const VyxVLCPlayer *player)
{
    for (const QSharedPointer<VyxVLCPlayer> &playing : VyxContext::instance()->players())
        if (playing.data() == player)
            return true;
    return false;
}

bool isNear(const QColor &actual, const QColor &expected)
{
    const int tolerance = 60;  // H.264 at yuv420p moves pure colours by a few steps
    return qAbs(actual.red() - expected.red()) < tolerance && qAbs(actual.green() - expected.green()) < tolerance
        && qAbs(actual.blue() - expected.blue()) < tolerance;
}

// Takes everything buffered, in steps of stepBytes, and counts it.
int drainAudio(VyxVLCPlayer &player, int stepBytes)
{
    int total = 0;
    QByteArray out;
    while (player.takeAudio(stepBytes, out) == VyxVLCPlayer::kOk)
        total += out.size();
    return total;
}

QSharedPointer<VyxVLCPlayer> fileOnPlayer(const QString &path)
{
    QSharedPointer<VyxVLCPlayer> player = QSharedPointer<VyxVLCPlayer>::create();
    player->setMRL(path);
    player->setMediaType(VyxVLCPlayer::kMediaFile);
    return player;
}

// Takes PCM the way the audio thread does until `wantedBytes` are collected.
QByteArray collectPcm(VyxVLCPlayer &player, int stepBytes, int wantedBytes)
{
    QByteArray pcm;
    QElapsedTimer clock;
    clock.start();
    while (pcm.size() < wantedBytes && clock.elapsed() < kPcmTimeoutMs) {
        QByteArray out;
        if (player.takeAudio(stepBytes, out) == VyxVLCPlayer::kOk)
            pcm += out;
        else
            QThread::msleep(5);
    }
    return pcm;
}
}  // namespace

class TestVyxVLCPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startRefuses_data();
    void startRefuses();
    void takeAudioMovesWholeRequestsOnly_data();
    void takeAudioMovesWholeRequestsOnly();
    void bufferKeepsAtMostTwentyCallbacks_data();
    void bufferKeepsAtMostTwentyCallbacks();
    void audioFormatDefaults_data();
    void audioFormatDefaults();
    void framesArriveAtRealSizeInTheirColours_data();
    void framesArriveAtRealSizeInTheirColours();
    void frameOutlivesThePlayersBuffers();
    void pcmHasAskedRateAndChannels_data();
    void pcmHasAskedRateAndChannels();
    void unreadAudioStaysBounded();
    void audioOnlyFileGivesSoundWithoutPicture();
    void soundArrivesInRealTime();
    void stopLeavesPlayersAndSilencesCallbacks();
    void picturesFallOnTheBroadcastsFrameMoments();

private:
    QTemporaryDir m_dir;
    QString m_video640;
    QString m_video854;
    QString m_audioOnly;
};

void TestVyxVLCPlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_video640 = MediaFixtures::videoWithTone(m_dir.path(), 640, 360);
    QVERIFY2(!m_video640.isEmpty(), qPrintable(MediaFixtures::lastError()));
    m_video854 = MediaFixtures::videoWithTone(m_dir.path(), 854, 480);
    QVERIFY2(!m_video854.isEmpty(), qPrintable(MediaFixtures::lastError()));
    m_audioOnly = MediaFixtures::audioOnly(m_dir.path());
    QVERIFY2(!m_audioOnly.isEmpty(), qPrintable(MediaFixtures::lastError()));
}

void TestVyxVLCPlayer::startRefuses_data()
{
    QTest::addColumn<QString>("mrl");
    QTest::addColumn<int>("mediaType");
    QTest::addColumn<int>("expectedCode");
    QTest::addColumn<QString>("expectedLog");
    QTest::newRow("empty MRL") << QString() << 1 << 301 << "start error(url is empty)";
    QTest::newRow("media type 0") << "clip.mp4" << 0 << 302 << "start error(media type is error)";
    QTest::newRow("media type 4") << "clip.mp4" << 4 << 302 << "start error(media type is error)";
    QTest::newRow("type 3 makes no media") << "clip.mp4" << 3 << 304 << QString();
}

// A refused start joins nothing, and stop is safe after it, twice.
void TestVyxVLCPlayer::startRefuses()
{
    QFETCH(QString, mrl);
    QFETCH(int, mediaType);
    QFETCH(int, expectedCode);
    QFETCH(QString, expectedLog);
    QSharedPointer<VyxVLCPlayer> player = QSharedPointer<VyxVLCPlayer>::create();
    player->setMRL(mrl);
    player->setMediaType(mediaType);
    CapturedLog log(VyxLog::Trace);
    QCOMPARE(player->start(), expectedCode);
    if (!expectedLog.isEmpty())
        QVERIFY2(log.text().contains(expectedLog.toUtf8()), log.text().constData());
    QVERIFY(!isPlaying(player.data()));
    player->stop();
    player->stop();
    QVERIFY(player->latestImage().isNull());
}

void TestVyxVLCPlayer::takeAudioMovesWholeRequestsOnly_data()
{
    QTest::addColumn<int>("buffered");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("expectedCode");
    QTest::addColumn<int>("expectedLeft");
    QTest::newRow("too little: nothing taken") << 4000 << 4096 << 305 << 4000;
    QTest::newRow("more than asked") << 5000 << 4096 << 0 << 904;
    QTest::newRow("exactly asked") << 4096 << 4096 << 0 << 0;
    QTest::newRow("empty buffer") << 0 << 4096 << 305 << 0;
}

void TestVyxVLCPlayer::takeAudioMovesWholeRequestsOnly()
{
    QFETCH(int, buffered);
    QFETCH(int, asked);
    QFETCH(int, expectedCode);
    QFETCH(int, expectedLeft);
    BufferedPlayer player;
    QByteArray samples(buffered, '\0');
    for (int i = 0; i < buffered; ++i)
        samples[i] = char(i % 251);
    player.appendAudio(samples.constData(), samples.size());

    QByteArray out("untouched");
    QCOMPARE(player.takeAudio(asked, out), expectedCode);
    if (expectedCode == 0)
        QCOMPARE(out, samples.left(asked));
    else
        QCOMPARE(out, QByteArray("untouched"));
    QByteArray rest;
    QCOMPARE(player.takeAudio(expectedLeft, rest), 0);
    QCOMPARE(rest, samples.right(expectedLeft));
    QCOMPARE(player.takeAudio(1, rest), 305);
}

void TestVyxVLCPlayer::bufferKeepsAtMostTwentyCallbacks_data()
{
    QTest::addColumn<int>("callbacks");
    QTest::addColumn<int>("expectedBuffered");
    const int bytes = kSamplesPerCallback * 2 * 2;  // stereo, 16-bit: 4096
    QTest::newRow("1 callback") << 1 << bytes;
    QTest::newRow("20 callbacks: 81920 bytes kept") << 20 << 20 * bytes;
    QTest::newRow("21st finds 81920: emptied first") << 21 << bytes;
    QTest::newRow("40 callbacks") << 40 << 20 * bytes;
    QTest::newRow("41 callbacks") << 41 << bytes;
}

void TestVyxVLCPlayer::bufferKeepsAtMostTwentyCallbacks()
{
    QFETCH(int, callbacks);
    QFETCH(int, expectedBuffered);
    BufferedPlayer player;
    const QByteArray callback(kSamplesPerCallback * 2 * 2, '\x11');
    for (int i = 0; i < callbacks; ++i)
        player.appendAudio(callback.constData(), callback.size());
    QCOMPARE(drainAudio(player, 1024), expectedBuffered);
}

void TestVyxVLCPlayer::audioFormatDefaults_data()
{
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("expectedRate");
    QTest::addColumn<int>("expectedChannels");
    QTest::newRow("48000 mono") << 48000 << 1 << 48000 << 1;
    QTest::newRow("rate 0 keeps 44100") << 0 << 2 << 44100 << 2;
    QTest::newRow("negative rate keeps 44100") << -8000 << 2 << 44100 << 2;
    QTest::newRow("0 channels keeps 2") << 22050 << 0 << 22050 << 2;
}

void TestVyxVLCPlayer::audioFormatDefaults()
{
    QFETCH(int, sampleRate);
    QFETCH(int, channels);
    QFETCH(int, expectedRate);
    QFETCH(int, expectedChannels);
    VyxVLCPlayer player;
    QCOMPARE(player.sampleRate(), 44100);
    QCOMPARE(player.channels(), 2);
    player.setAudioFormat(sampleRate, channels);
    QCOMPARE(player.sampleRate(), expectedRate);
    QCOMPARE(player.channels(), expectedChannels);
}

void TestVyxVLCPlayer::framesArriveAtRealSizeInTheirColours_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("640x360") << 640 << 360;
    QTest::newRow("854x480: rows not a multiple of 4 bytes") << 854 << 480;
}

// The frame is libvlc's own buffer, lent without a copy: it keeps its picture
// after the player stopped and freed its buffers.
void TestVyxVLCPlayer::frameOutlivesThePlayersBuffers()
{
    QSharedPointer<VyxVLCPlayer> player = fileOnPlayer(m_video640);
    QCOMPARE(player->start(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!player->latestImage().isNull(), kFirstFrameTimeoutMs);
    const QImage frame = player->latestImage();
    const QColor before = frame.pixelColor(10, 10);
    player->stop();
    player.clear();
    QCOMPARE(frame.pixelColor(10, 10), before);
    QVERIFY(isNear(before, MediaFixtures::barColourAt(10, 640)));
}

// Checks the size (not 800x600, not the decoder's padded buffer), red staying red
// (no red/blue exchange), and rows that are not skewed: a wrong row length would
// move the bars further with every row, so the bottom row is checked as well.
void TestVyxVLCPlayer::framesArriveAtRealSizeInTheirColours()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QSharedPointer<VyxVLCPlayer> player = fileOnPlayer(width == 640 ? m_video640 : m_video854);
    QCOMPARE(player->start(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!player->latestImage().isNull(), kFirstFrameTimeoutMs);
    const QImage frame = player->latestImage();
    player->stop();

    QCOMPARE(frame.size(), QSize(width, height));
    // 32-bit, drawn by compositions as it is; RGB32 needs every pixel opaque.
    QCOMPARE(frame.format(), QImage::Format_RGB32);
    for (int y : {0, height / 2, height - 1})
        for (int x : {0, width / 2, width - 1})
            QCOMPARE(qAlpha(reinterpret_cast<const QRgb *>(frame.constScanLine(y))[x]), 255);
    const int third = width / 3;
    const int columns[] = {third / 2, third + third / 2, width - third / 2, 4, third - 4, third + 4, width - 4};
    for (int y : {2, height / 2, height - 3}) {
        for (int x : columns) {
            const QColor expected = MediaFixtures::barColourAt(x, width);
            QVERIFY2(isNear(frame.pixelColor(x, y), expected),
                     qPrintable(QStringLiteral("(%1,%2) is %3, expected %4")
                                    .arg(x).arg(y).arg(frame.pixelColor(x, y).name(), expected.name())));
        }
    }
}

void TestVyxVLCPlayer::pcmHasAskedRateAndChannels_data()
{
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("expectedRate");
    QTest::newRow("44100 stereo") << 44100 << 2 << 44100;
    QTest::newRow("48000 mono") << 48000 << 1 << 48000;
    QTest::newRow("22050 stereo") << 22050 << 2 << 22050;
    QTest::newRow("rate 0 plays at 44100") << 0 << 2 << 44100;
}

// The tone is found at 440 Hz only when the bytes are read at the asked rate and
// channel count: read as stereo, mono PCM puts it at 880 Hz; at 44100 Hz, PCM made
// at 48000 Hz puts it at 404 Hz.
void TestVyxVLCPlayer::pcmHasAskedRateAndChannels()
{
    QFETCH(int, sampleRate);
    QFETCH(int, channels);
    QFETCH(int, expectedRate);
    QSharedPointer<VyxVLCPlayer> player = fileOnPlayer(m_video640);
    player->setAudioFormat(sampleRate, channels);
    QCOMPARE(player->start(), 0);
    const int frameBytes = kSamplesPerCallback * channels * 2;
    const int wantedBytes = expectedRate * channels * 2 * 4 / 10;  // 0.4 s
    const QByteArray pcm = collectPcm(*player, frameBytes, wantedBytes);
    player->stop();
    QVERIFY2(pcm.size() >= wantedBytes, qPrintable(QStringLiteral("only %1 bytes").arg(pcm.size())));

    const QByteArray steady = pcm.mid(pcm.size() / 4);  // past the encoder's start-up
    const double share = ToneAnalysis::measure(steady, expectedRate, channels, 0, MediaFixtures::kToneHz, 0.0).toneShare;
    QVERIFY2(share > 0.5, qPrintable(QStringLiteral("440 Hz share %1").arg(share)));
    const int otherChannels = channels == 1 ? 2 : 1;
    QVERIFY(ToneAnalysis::measure(steady, expectedRate, otherChannels, 0, MediaFixtures::kToneHz, 0.0).toneShare < 0.1);
    const int otherRate = expectedRate == 48000 ? 44100 : 48000;
    QVERIFY(ToneAnalysis::measure(steady, otherRate, channels, 0, MediaFixtures::kToneHz, 0.0).toneShare < 0.1);
}

// Nobody takes audio: after the whole clip (a second of stereo, 176400 bytes) at
// most about 21 callbacks' worth is left.
void TestVyxVLCPlayer::unreadAudioStaysBounded()
{
    QSharedPointer<VyxVLCPlayer> player = fileOnPlayer(m_audioOnly);
    QCOMPARE(player->start(), 0);
    QByteArray probe;
    QTRY_VERIFY_WITH_TIMEOUT(player->takeAudio(4, probe) == 0, kPcmTimeoutMs);
    QTest::qWait(2000);  // the clip ends meanwhile
    const int left = drainAudio(*player, 4);
    player->stop();
    QVERIFY2(left > 0, "no audio delivered");
    QVERIFY2(left < 176400 - 4096, qPrintable(QStringLiteral("%1 bytes kept").arg(left)));
}

void TestVyxVLCPlayer::audioOnlyFileGivesSoundWithoutPicture()
{
    QSharedPointer<VyxVLCPlayer> player = fileOnPlayer(m_audioOnly);
    QCOMPARE(player->start(), 0);
    const QByteArray pcm = collectPcm(*player, 4096, 4096 * 10);
    const QImage image = player->latestImage();
    player->stop();
    QCOMPARE(pcm.size(), 4096 * 10);
    QVERIFY(image.isNull());
    QVERIFY(ToneAnalysis::measure(pcm.mid(4096 * 2), 44100, 2, 0, MediaFixtures::kToneHz, 0.0).toneShare > 0.5);
}

// libvlc decodes a second ahead; the player hands samples on only when they are
// nearly due, so half a second of sound takes about half a second to arrive.
void TestVyxVLCPlayer::soundArrivesInRealTime()
{
    QSharedPointer<VyxVLCPlayer> player = fileOnPlayer(m_audioOnly);
    QCOMPARE(player->start(), 0);
    const int step = 4096;
    QByteArray first;
    QTRY_VERIFY_WITH_TIMEOUT(player->takeAudio(step, first) == 0, kPcmTimeoutMs);
    QElapsedTimer clock;
    clock.start();
    const int halfSecondBytes = 44100 * 2 * 2 / 2;
    const QByteArray pcm = collectPcm(*player, step, halfSecondBytes);
    const qint64 elapsedMs = clock.elapsed();
    player->stop();
    QVERIFY(pcm.size() >= halfSecondBytes);
    QVERIFY2(elapsedMs >= 300, qPrintable(QStringLiteral("half a second of sound in %1 ms").arg(elapsedMs)));
}

// While playing the player is in the context's list (audio mixed); stop leaves the
// list, no callback runs after it, and a second stop is harmless.
void TestVyxVLCPlayer::stopLeavesPlayersAndSilencesCallbacks()
{
    QSharedPointer<VyxVLCPlayer> player = fileOnPlayer(m_video640);
    QVERIFY(!isPlaying(player.data()));
    QCOMPARE(player->start(), 0);
    QVERIFY(isPlaying(player.data()));
    QTRY_VERIFY_WITH_TIMEOUT(!player->latestImage().isNull(), kFirstFrameTimeoutMs);
    player->stop();
    QVERIFY(!isPlaying(player.data()));
    const QImage last = player->latestImage();
    QTest::qWait(300);
    QByteArray out;
    QCOMPARE(player->takeAudio(1, out), 305);
    QCOMPARE(player->latestImage().cacheKey(), last.cacheKey());
    player->stop();
}

// During a broadcast a clip at the broadcast's frame rate is delayed onto the
// frame moments: once a few pictures agreed on their phase, every picture is
// stamped at a moment, and imageAt a moment gives the picture of that moment,
// not one that arrived early for the next.
void TestVyxVLCPlayer::picturesFallOnTheBroadcastsFrameMoments()
{
    const double intervalUs = 40000.0;  // the clip's 25 frames a second
    QString why;
    const QString clip = AvSyncProbe::makeFlashBeepClip(m_dir.path(), 3, QSize(320, 240), 25, &why);
    QVERIFY2(!clip.isEmpty(), qPrintable(why));
    VyxStreamClock *clock = VyxStreamClock::broadcast();
    const int64_t originUs = steadyNowUs() - 1234567;  // any phase against the clip
    clock->setOffsetUs(originUs);
    clock->setFrameIntervalUs(intervalUs);
    const auto offMomentUs = [&](int64_t stampUs) {
        return std::fabs(std::remainder(double(stampUs - originUs), intervalUs));
    };

    QSharedPointer<VyxVLCPlayer> player = fileOnPlayer(clip);
    QCOMPARE(player->start(), 0);
    QList<int64_t> stamps;  // of each new picture, in order
    qint64 lastKey = 0;
    QElapsedTimer watch;
    watch.start();
    while (stamps.size() < 40 && watch.elapsed() < 6000) {
        const QImage latest = player->latestImage();
        if (!latest.isNull() && latest.cacheKey() != lastKey) {
            lastKey = latest.cacheKey();
            stamps.append(VyxImageProcessThread::captureTimeOf(latest));
        }
        QTest::qWait(3);
    }
    const int64_t newestUs = stamps.isEmpty() ? 0 : stamps.last();
    const QImage atNewest = player->imageAt(newestUs);
    const QImage atPrevious = player->imageAt(newestUs - int64_t(intervalUs));
    player->stop();
    clock->reset();

    QVERIFY2(stamps.size() >= 30, qPrintable(QStringLiteral("%1 pictures seen").arg(stamps.size())));
    for (int picture = 15; picture < stamps.size(); ++picture)
        QVERIFY2(offMomentUs(stamps.at(picture)) <= 3000.0,
                 qPrintable(QStringLiteral("picture %1 is %2 us off a frame moment")
                                .arg(picture).arg(offMomentUs(stamps.at(picture)))));
    QCOMPARE(VyxImageProcessThread::captureTimeOf(atNewest), newestUs);
    QVERIFY(VyxImageProcessThread::captureTimeOf(atPrevious) < newestUs - int64_t(intervalUs / 2));
}

QTEST_GUILESS_MAIN(TestVyxVLCPlayer)
#include "tst_VyxVLCPlayer.moc"
