#include "FlvAudioTestFile.h"
#include "MOption.h"
#include "MediaFixtures.h"
#include "ToneAnalysis.h"
#include "VyxAVPacket.h"
#include "VyxAVQueue.h"
#include "VyxAudioCapture.h"
#include "VyxContext.h"
#include "VyxFileSource.h"
#include "VyxLog.h"
#include "VyxStreamHeaders.h"
#include "VyxTimestampBulider.h"
#include "VyxVLCPlayer.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {
const int kSampleRate = 44100;
const int kChannels = 2;
const double kMicrophoneHz = 1000.0;       // the test audio server's sine
const double kMicrophoneAmplitude = 16384.0;
const float kVideoIntervalMs = 40.0f;
const int kJoinTimeoutMs = 8000;
// The clip's first picture, and its sound with it, comes about 0.6 s after its
// player joined, and several seconds later under AddressSanitizer, whose
// allocator slows libvlc's decoding down.
const int kFirstPictureTimeoutMs = 20000;
// The clip lasts a second from its first picture; the capture runs on well past
// its end, so the tail of the broadcast is the microphone alone.
const int kCaptureAfterFirstPictureMs = 2200;
// Rounds of adding and removing a source while the audio thread mixes.
const int kLifetimeRounds = 6;
// Windows of decoded broadcast in which the tones are measured.
const double kWindowSeconds = 0.25;
const double kTailSkipSeconds = 0.15;      // the encoder's last partial frames

int bytesFor(double seconds)
{
    return int(seconds * kSampleRate) * kChannels * 2;
}

QList<VyxAVPacket *> takeWholeQueue()
{
    VyxAVQueue *queue = VyxAVQueue::instance();
    while (VyxAVPacket *placeholder = queue->findUnencodedVideo())
        queue->markReady(placeholder);
    return queue->takeReady();
}

// The broadcast's audio as it would travel (AAC header, then every audio frame),
// decoded back to PCM by ffmpeg.
ToneAnalysis::Decoded decodeBroadcast(const QList<VyxAVPacket *> &packets)
{
    QList<FlvAudioTestFile::Tag> tags;
    const MStream &header = VyxStreamHeaders::instance()->audioSh->payload;
    tags.append({0, QByteArray(header.data(), header.size())});
    for (VyxAVPacket *packet : packets)
        if (packet->type == VyxAVPacket::kTypeAudio)
            tags.append({packet->dts, QByteArray(packet->payload.data(), packet->payload.size())});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broadcast.flv"));
    if (!FlvAudioTestFile::write(path, tags))
        return {};
    return ToneAnalysis::decodeToPcm16(path, kSampleRate, kChannels);
}
}  // namespace

class TestVyxFileSourceMixing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void broadcastHoldsMicrophoneAndMediaTones();
    void sourcesComeAndGoWhileTheCaptureMixes();
};

void TestVyxFileSourceMixing::initTestCase()
{
    VyxLog::instance()->setLevel(VyxLog::Error);
    MOption::instance()->setOption(QStringLiteral("AAC"), QStringLiteral("format"), QStringLiteral("audio"));
    MOption::instance()->setOption(kSampleRate, QStringLiteral("sample_rate"), QStringLiteral("audio"));
    MOption::instance()->setOption(QStringLiteral("Stereo"), QStringLiteral("channels"), QStringLiteral("audio"));
}

void TestVyxFileSourceMixing::cleanup()
{
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();
}

// The microphone (the audio server's 1 kHz sine at half scale) and a media file
// (440 Hz at half scale) are mixed: while the file plays, the broadcast holds both
// tones, each at half its level; once the file has ended its player has too little
// buffered and the frames are the microphone's alone, at full level.
void TestVyxFileSourceMixing::broadcastHoldsMicrophoneAndMediaTones()
{
    if (qgetenv("OSTRO_TEST_AUDIO_SERVER") != "1")
        QSKIP("no private audio server (run through scripts/test.sh)");
    QTemporaryDir dir;
    const QString video = MediaFixtures::videoWithTone(dir.path(), 640, 360);
    QVERIFY2(!video.isEmpty(), qPrintable(MediaFixtures::lastError()));

    VyxAVQueue::instance()->timestampBuilder()->setVideoInterval(kVideoIntervalMs);
    VyxAudioCapture capture;
    QCOMPARE(capture.startCapture(96000, kSampleRate, kChannels, -1), 0);
    auto *source = new VyxFileSource;
    QPointer<VyxFileSource> guard(source);
    source->setMedia(video);
    source->startThread();
    QTRY_VERIFY_WITH_TIMEOUT(VyxContext::instance()->players().size() == 1, kJoinTimeoutMs);
    {
        const QSharedPointer<VyxVLCPlayer> player = VyxContext::instance()->players().first();
        QTRY_VERIFY_WITH_TIMEOUT(!player->latestImage().isNull(), kFirstPictureTimeoutMs);
    }
    QTest::qWait(kCaptureAfterFirstPictureMs);
    source->stopCapture();
    QTRY_VERIFY(guard.isNull());
    capture.stop();
    QVERIFY(capture.wait(5000));
    capture.stopCapture();

    const QList<VyxAVPacket *> packets = takeWholeQueue();
    const ToneAnalysis::Decoded decoded = decodeBroadcast(packets);
    qDeleteAll(packets);
    QVERIFY2(decoded.ok && decoded.errors.isEmpty(), qPrintable(decoded.errors));
    const QByteArray &pcm = decoded.pcm;
    QVERIFY(pcm.size() > bytesFor(2.0));

    // The window where the media's tone is strongest lies within the file's second.
    const int window = bytesFor(kWindowSeconds);
    const int step = window / 2 / (kChannels * 2) * (kChannels * 2);
    int mixedAt = 0;
    double mediaShare = 0.0;
    for (int at = 0; at + window <= pcm.size(); at += step) {
        const double share = ToneAnalysis::measure(pcm.mid(at, window), kSampleRate, kChannels, 0, MediaFixtures::kToneHz, 0.0).toneShare;
        if (share > mediaShare) {
            mediaShare = share;
            mixedAt = at;
        }
    }
    const QByteArray mixed = pcm.mid(mixedAt, window);
    QVERIFY2(mediaShare > 0.3, qPrintable(QStringLiteral("440 Hz share %1").arg(mediaShare)));
    const double microphoneShare = ToneAnalysis::measure(mixed, kSampleRate, kChannels, 0, kMicrophoneHz, 0.0).toneShare;
    QVERIFY2(microphoneShare > 0.3, qPrintable(QStringLiteral("1 kHz share %1").arg(microphoneShare)));
    const ToneAnalysis::Tone mixedMicrophone =
        ToneAnalysis::measure(mixed, kSampleRate, kChannels, 0, kMicrophoneHz, 0.0);
    // Two half-scale sines averaged: each at a quarter scale (8192), which together
    // measure as one sine of 8192 x sqrt(2), the microphone's level / sqrt(2).
    const double mixedLevel = kMicrophoneAmplitude / std::sqrt(2.0);
    QVERIFY2(qAbs(mixedMicrophone.amplitude - mixedLevel) < mixedLevel * 0.1,
             qPrintable(QString::number(mixedMicrophone.amplitude)));

    const QByteArray tail = pcm.mid(pcm.size() - bytesFor(kTailSkipSeconds + 0.4), bytesFor(0.4));
    QVERIFY(ToneAnalysis::measure(tail, kSampleRate, kChannels, 0, MediaFixtures::kToneHz, 0.0).toneShare < 0.02);
    const ToneAnalysis::Tone alone = ToneAnalysis::measure(tail, kSampleRate, kChannels, 0, kMicrophoneHz, 0.0);
    qInfo("mixed window: 440 Hz share %.2f, 1 kHz share %.2f, level %.0f; microphone alone: level %.0f",
          mediaShare, microphoneShare, mixedMicrophone.amplitude, alone.amplitude);
    QVERIFY2(alone.toneShare > 0.9, qPrintable(QString::number(alone.toneShare)));
    QVERIFY2(qAbs(alone.amplitude - kMicrophoneAmplitude) < kMicrophoneAmplitude * 0.1,
             qPrintable(QString::number(alone.amplitude)));
}

// The audio thread copies the playing players and takes their audio while sources
// are added and removed: no player is used after it is freed (this test is run
// under AddressSanitizer), every player is freed once its source is gone, and the
// broadcast goes on.
void TestVyxFileSourceMixing::sourcesComeAndGoWhileTheCaptureMixes()
{
    if (qgetenv("OSTRO_TEST_AUDIO_SERVER") != "1")
        QSKIP("no private audio server (run through scripts/test.sh)");
    QTemporaryDir dir;
    const QString video = MediaFixtures::videoWithTone(dir.path(), 640, 360);
    QVERIFY2(!video.isEmpty(), qPrintable(MediaFixtures::lastError()));
    VyxAVQueue::instance()->timestampBuilder()->setVideoInterval(kVideoIntervalMs);
    VyxAudioCapture capture;
    QCOMPARE(capture.startCapture(96000, kSampleRate, kChannels, -1), 0);
    QList<QWeakPointer<VyxVLCPlayer>> players;
    for (int round = 0; round < kLifetimeRounds; ++round) {
        auto *source = new VyxFileSource;
        QPointer<VyxFileSource> guard(source);
        source->setMedia(video);
        source->startThread();
        if (round % 2 == 1) {
            QTRY_VERIFY_WITH_TIMEOUT(VyxContext::instance()->players().size() == 1, kJoinTimeoutMs);
            players.append(VyxContext::instance()->players().first());
            QTest::qWait(150 + 50 * round);
        }
        source->stopCapture();
        QTRY_VERIFY(guard.isNull());
    }
    capture.stop();
    QVERIFY(capture.wait(5000));
    capture.stopCapture();
    QVERIFY(VyxContext::instance()->players().isEmpty());
    for (const QWeakPointer<VyxVLCPlayer> &player : players)
        QVERIFY(player.isNull());
    QVERIFY(VyxAVQueue::instance()->size() > 0);
}

QTEST_GUILESS_MAIN(TestVyxFileSourceMixing)
#include "tst_VyxFileSourceMixing.moc"
