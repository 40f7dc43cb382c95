#include "FlvAudioTestFile.h"
#include "MOption.h"
#include "ToneAnalysis.h"
#include "VyxAVPacket.h"
#include "VyxAVQueue.h"
#include "VyxAudioCapture.h"
#include "VyxAudioEncoderAbstract.h"
#include "VyxAudioEncoder_AAC.h"
#include "VyxContext.h"
#include "VyxLog.h"
#include "VyxMainWindowHolder.h"
#include "VyxStreamHeaders.h"
#include "VyxTimestampBulider.h"
#include "VyxVLCPlayer.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <atomic>


namespace {
const double kToneHz = 1000.0;
const double kServerToneAmplitude = 16384.0;   // the test server's sine, half full scale
const float kVideoIntervalMs = 40.0f;
// A device index no back end has: the start ends with 201 but keeps its encoder,
// so the thread can be fed through appendPcm without any audio server.
const int kMissingDevice = 9999;
// Long enough for the audio thread (20 ms polling) to drain what was pushed.
const int kThreadSettleMs = 300;
// Real-time capture from the audio server: enough frames to measure a tone.
const int kCaptureMs = 2000;

QByteArray pcm16(const QVector<qint16> &samples)
{
    QByteArray bytes(samples.size() * 2, '\0');
    for (int i = 0; i < samples.size(); ++i)
        qToLittleEndian<qint16>(samples[i], bytes.data() + i * 2);
    return bytes;
}

// A media player whose decoded audio the test provides.
class TestPlayer : public VyxVLCPlayer
{
public:
    void push(const QByteArray &pcm) { appendAudio(pcm.constData(), pcm.size()); }
};

// An encoder whose every frame fails, to drive the audio thread's failure path.
class FailingEncoder : public VyxAudioEncoderAbstract
{
public:
    FailingEncoder() { kind = kKindMp3; }
    void fini() override {}
    bool encode(const QByteArray &, QByteArray &) override { return false; }

protected:
    bool openLibrary() override { return true; }
    int samplesPerChannel() const override { return 1024; }   // an AAC frame's worth
};

// What a probe encoder saw of its own release: set from the audio thread and the
// GUI thread, read after both are done. Globals, so that they outlive the encoder.
std::atomic<bool> g_probeEncoding{false};
std::atomic<bool> g_probeReleased{false};
std::atomic<bool> g_probeReleasedWhileEncoding{false};
std::atomic<bool> g_probeUsedAfterRelease{false};
std::atomic<int> g_probeFrames{0};

// An encoder that takes a while per frame and notes any use after its release.
class ProbeEncoder : public VyxAudioEncoderAbstract
{
public:
    ProbeEncoder() { kind = kKindMp3; }
    ~ProbeEncoder() override { ProbeEncoder::fini(); }
    void fini() override
    {
        if (g_probeEncoding.load())
            g_probeReleasedWhileEncoding = true;
        g_probeReleased = true;
    }
    bool encode(const QByteArray &, QByteArray &out) override
    {
        if (g_probeReleased.load())
            g_probeUsedAfterRelease = true;
        g_probeEncoding = true;
        QThread::msleep(2);   // a frame's work, long enough to be caught in it
        g_probeEncoding = false;
        ++g_probeFrames;
        out.append('\x2f');
        return true;
    }

protected:
    bool openLibrary() override { return true; }
    int samplesPerChannel() const override { return 1024; }
};

class ProbeCapture : public VyxAudioCapture
{
protected:
    VyxAudioEncoderAbstract *createEncoder(const QString &) override { return new ProbeEncoder; }
};

// Stops a capture's thread however the test leaves its scope.
class ThreadStopper
{
public:
    explicit ThreadStopper(VyxAudioCapture &capture) : m_capture(capture) {}
    ~ThreadStopper()
    {
        m_capture.stop();
        m_capture.wait(5000);
        m_capture.stopCapture();
    }

private:
    VyxAudioCapture &m_capture;
};

class FailingCapture : public VyxAudioCapture
{
protected:
    VyxAudioEncoderAbstract *createEncoder(const QString &) override { return new FailingEncoder; }
};

// Every packet in the queue, in order: placeholders are marked ready so that
// takeReady hands over the whole queue.
QList<VyxAVPacket *> takeWholeQueue()
{
    VyxAVQueue *queue = VyxAVQueue::instance();
    while (VyxAVPacket *placeholder = queue->findUnencodedVideo())
        queue->markReady(placeholder);
    return queue->takeReady();
}

QList<FlvAudioTestFile::Tag> audioTags(const QList<VyxAVPacket *> &packets)
{
    QList<FlvAudioTestFile::Tag> tags;
    if (VyxStreamHeaders::instance()->audioSh != nullptr) {
        const MStream &header = VyxStreamHeaders::instance()->audioSh->payload;
        tags.append({0, QByteArray(header.data(), header.size())});
    }
    for (VyxAVPacket *packet : packets) {
        if (packet->type == VyxAVPacket::kTypeAudio)
            tags.append({packet->dts, QByteArray(packet->payload.data(), packet->payload.size())});
    }
    return tags;
}

ToneAnalysis::Decoded decodeAudio(const QList<VyxAVPacket *> &packets, int sampleRate, int channels)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("capture.flv");
    if (!FlvAudioTestFile::write(path, audioTags(packets)))
        return {};
    return ToneAnalysis::decodeToPcm16(path, sampleRate, channels);
}
}

// Stands in for the main window: receives the queued error reports.
class ErrorSink : public QObject
{
    Q_OBJECT
public:
    QStringList texts;
public slots:
    void errorInfo(QString text) { texts.append(text); }
};

class tst_VyxAudioCapture : public QObject
{
    Q_OBJECT

private:
    void setFormat(const QString &format)
    {
        MOption::instance()->setOption(format, QStringLiteral("format"), QStringLiteral("audio"));
    }
    // A capture whose start failed at the device (201) but whose encoder is ready,
    // with its thread running and the clock set as the start would set it.
    void startWithoutDevice(VyxAudioCapture &capture, int sampleRate, int channels, float frameDurationMs)
    {
        VyxAVQueue::instance()->timestampBuilder()->setVideoInterval(kVideoIntervalMs);
        QCOMPARE(capture.startCapture(96000, sampleRate, channels, kMissingDevice), 201);
        VyxAVQueue::instance()->timestampBuilder()->setAudioInterval(frameDurationMs);
        capture.startThread();
    }
    static void stopThread(VyxAudioCapture &capture)
    {
        capture.stop();
        QVERIFY(capture.wait(5000));
        capture.stopCapture();
    }

private slots:
    void initTestCase()
    {
        VyxLog::instance()->setLevel(VyxLog::Error);
    }

    void cleanup()
    {
        for (const QSharedPointer<VyxVLCPlayer> &player : VyxContext::instance()->players())
            VyxContext::instance()->removePlayer(player.data());
        VyxAVQueue::destroyInstance();
        VyxStreamHeaders::instance()->clear();
        setMainWindowObject(nullptr);
    }

    void mixPcm16_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("mixed");
        QTest::newRow("mean cut down") << 100 << 51 << 75;
        QTest::newRow("negative mean cut toward zero") << -100 << -51 << -75;
        QTest::newRow("minus one half becomes 0") << 1 << -2 << 0;
        QTest::newRow("plus one half becomes 0") << -1 << 2 << 0;
        QTest::newRow("full scale positive") << 32767 << 32767 << 32767;
        QTest::newRow("full scale negative") << -32768 << -32768 << -32768;
        QTest::newRow("opposite extremes") << 32767 << -32768 << 0;
    }
    void mixPcm16()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, mixed);
        // The sample under test between two others that must mix independently.
        QByteArray first = pcm16({1000, qint16(a), -1000});
        VyxAudioCapture::mixPcm16(first, pcm16({3000, qint16(b), 0}));
        QCOMPARE(first, pcm16({2000, qint16(mixed), -500}));
    }

    // Each player is averaged into the running result: with two players the
    // microphone and the first end at 1/4 and the second at 1/2. A player with
    // less than a frame buffered contributes nothing and keeps its bytes.
    void mixPlayers()
    {
        auto first = QSharedPointer<TestPlayer>::create();
        auto starved = QSharedPointer<TestPlayer>::create();
        auto second = QSharedPointer<TestPlayer>::create();
        first->push(pcm16({400, -400}));
        starved->push(pcm16({9999}));
        second->push(pcm16({800, 800}));
        QByteArray frame = pcm16({1200, 1200});
        VyxAudioCapture::mixPlayers(frame, {first, starved, second});
        QCOMPARE(frame, pcm16({(1200 / 4 + 400 / 4) + 800 / 2, (1200 - 400) / 4 + 800 / 2}));

        QByteArray kept;
        QCOMPARE(starved->takeAudio(2, kept), 0);
        QCOMPARE(kept, pcm16({9999}));
    }

    void unknownFormatGives202AndThreadEndsAtOnce_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("absent") << QString();
        QTest::newRow("lower case") << QStringLiteral("aac");
        QTest::newRow("other") << QStringLiteral("WAV");
    }
    void unknownFormatGives202AndThreadEndsAtOnce()
    {
        QFETCH(QString, format);
        setFormat(format);
        VyxAudioCapture capture;
        QCOMPARE(capture.startCapture(96000, 44100, 2, -1), 202);
        QVERIFY(VyxStreamHeaders::instance()->audioSh == nullptr);
        capture.startThread();
        QVERIFY(capture.wait(2000));
        QCOMPARE(capture.stopCapture(), 0);
    }

    void encoderInitFailureGives202_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::newRow("AAC 7 channels") << "AAC" << 44100 << 7;
        QTest::newRow("MP3 0 channels") << "MP3" << 44100 << 0;
        // A missing sample_rate setting reads as 0: the thread must not spin on 0-byte frames.
        QTest::newRow("MP3 rate 0") << "MP3" << 0 << 2;
        QTest::newRow("AAC rate 0") << "AAC" << 0 << 2;
    }
    void encoderInitFailureGives202()
    {
        QFETCH(QString, format);
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        setFormat(format);
        VyxAudioCapture capture;
        QCOMPARE(capture.startCapture(96000, sampleRate, channels, -1), 202);
        capture.startThread();
        QVERIFY(capture.wait(2000));
        QCOMPARE(capture.stopCapture(), 0);
        QCOMPARE(capture.stopCapture(), 0);
    }

    // FAAC holds the first frames back: those are neither timed nor queued, so
    // the first packet that comes out is stamped one frame duration.
    void heldBackFramesDoNotAdvanceTheClock()
    {
        setFormat(QStringLiteral("AAC"));
        auto toneFrame = [](qint64 frame) {
            return ToneAnalysis::sinePcm16(44100, 2, kToneHz, 8000, 1024, frame * 1024);
        };
        // How many frames FAAC holds back, from an encoder of its own fed the same.
        VyxAudioEncoder_AAC reference;
        QVERIFY(reference.init(44100, 2, 96000));
        int heldBack = 0;
        for (QByteArray out; out.isEmpty() && heldBack < 10;) {
            QVERIFY(reference.encode(toneFrame(heldBack), out));
            heldBack += out.isEmpty() ? 1 : 0;
        }
        QVERIFY(heldBack >= 1 && heldBack < 10);

        VyxAudioCapture capture;
        startWithoutDevice(capture, 44100, 2, 23.219955f);
        ThreadStopper stopper(capture);
        // The held frames, then eight more: the clock runs as if the held frames never were.
        for (qint64 frame = 0; frame < heldBack + 8; ++frame) {
            const QByteArray pcm = toneFrame(frame);
            capture.appendPcm(pcm.constData(), pcm.size());
        }
        QTRY_COMPARE_WITH_TIMEOUT(VyxAVQueue::instance()->size(), 12, 5000);
        stopThread(capture);

        QStringList order;
        for (VyxAVPacket *packet : takeWholeQueue()) {
            order << QStringLiteral("%1 %2").arg(packet->type == VyxAVPacket::kTypeAudio ? "audio" : "video").arg(packet->dts);
            delete packet;
        }
        QCOMPARE(order, QStringList({"audio 23", "video 40", "audio 46", "audio 69", "video 80", "audio 92",
                                     "audio 116", "video 120", "audio 139", "video 160", "audio 162", "audio 185"}));
    }

    // Media-player audio reaches the stream: a silent microphone mixed with one
    // player's tone decodes to the tone at half its level.
    void playerAudioIsMixedIntoTheStream()
    {
        const int sampleRate = 44100;
        const int frames = 3 * sampleRate / 1024 * 1024;
        const double playerAmplitude = 16000.0;
        auto player = QSharedPointer<TestPlayer>::create();
        player->push(ToneAnalysis::sinePcm16(sampleRate, 2, kToneHz, playerAmplitude, frames));
        VyxContext::instance()->addPlayer(player);

        setFormat(QStringLiteral("AAC"));
        VyxAudioCapture capture;
        startWithoutDevice(capture, sampleRate, 2, 23.219955f);
        ThreadStopper stopper(capture);
        const QByteArray silence(frames * 2 * 2, '\0');
        capture.appendPcm(silence.constData(), silence.size());
        // All but the few frames FAAC holds back come out as packets.
        const int audioFrames = frames / 1024;
        const int videoFrames = static_cast<int>((audioFrames - 5) * 23.219955 / kVideoIntervalMs);
        QTRY_VERIFY_WITH_TIMEOUT(VyxAVQueue::instance()->size() >= audioFrames - 5 + videoFrames, 10000);
        QTest::qWait(kThreadSettleMs);
        stopThread(capture);

        const QList<VyxAVPacket *> packets = takeWholeQueue();
        const ToneAnalysis::Decoded decoded = decodeAudio(packets, sampleRate, 2);
        qDeleteAll(packets);
        QVERIFY2(decoded.ok && decoded.errors.isEmpty(), qPrintable(decoded.errors));
        const ToneAnalysis::Tone tone = ToneAnalysis::measure(decoded.pcm, sampleRate, 2, 0, kToneHz);
        QVERIFY2(qAbs(tone.frequencyHz - kToneHz) < 5.0, qPrintable(QString::number(tone.frequencyHz)));
        QVERIFY2(qAbs(tone.amplitude - playerAmplitude / 2) < playerAmplitude / 2 * 0.1,
                 qPrintable(QString::number(tone.amplitude)));
    }

    // A failed encode ends the thread, queues nothing, and tells the main window.
    void encodeFailureEndsThreadAndReportsIt()
    {
        ErrorSink window;
        setMainWindowObject(&window);
        FailingCapture capture;
        startWithoutDevice(capture, 44100, 2, 23.219955f);
        ThreadStopper stopper(capture);
        const QByteArray pcm(4096, '\0');
        capture.appendPcm(pcm.constData(), pcm.size());
        QVERIFY(capture.wait(5000));
        QTRY_COMPARE(window.texts, QStringList({"encode audio failed."}));
        QCOMPARE(VyxAVQueue::instance()->size(), 0);
        QCOMPARE(capture.stopCapture(), 0);
    }

    void releasingARunningCaptureStopsItsThreadFirst_data()
    {
        QTest::addColumn<bool>("deleteIt");
        QTest::newRow("stopCapture") << false;
        QTest::newRow("delete") << true;
    }
    // stopCapture and the destructor, called while the thread encodes, stop the
    // thread and wait for it before the encoder goes: Qt would otherwise abort the
    // process, and the thread would encode with a released encoder.
    void releasingARunningCaptureStopsItsThreadFirst()
    {
        QFETCH(bool, deleteIt);
        g_probeReleased = false;
        g_probeReleasedWhileEncoding = false;
        g_probeUsedAfterRelease = false;
        g_probeFrames = 0;
        auto *capture = new ProbeCapture;
        startWithoutDevice(*capture, 44100, 2, 23.219955f);
        const QByteArray pcm(4096 * 50, '\0');   // a second's frames, more than it can encode at once
        capture->appendPcm(pcm.constData(), pcm.size());
        QTRY_VERIFY(g_probeFrames.load() > 0);
        QVERIFY(capture->isRunning());
        if (deleteIt) {
            delete capture;
            capture = nullptr;
        } else {
            QCOMPARE(capture->stopCapture(), 0);
            QVERIFY(capture->isFinished());
        }
        QVERIFY(g_probeReleased.load());
        QVERIFY(!g_probeReleasedWhileEncoding.load());
        QVERIFY(!g_probeUsedAfterRelease.load());
        delete capture;
    }

    // Against the private audio server: packets advance by the frame duration,
    // placeholders fall between them at the video interval, and the decoded audio
    // holds the server's 1 kHz tone.
    void captureFromAudioServer_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bitrate");
        QTest::newRow("AAC 44100 stereo") << "AAC" << 44100 << 2 << 96000;
        QTest::newRow("AAC 22050 mono") << "AAC" << 22050 << 1 << 48000;
        QTest::newRow("MP3 44100 stereo") << "MP3" << 44100 << 2 << 128000;
        QTest::newRow("MP3 22050 mono") << "MP3" << 22050 << 1 << 64000;
        QTest::newRow("MP3 11025 mono") << "MP3" << 11025 << 1 << 32000;
    }
    void captureFromAudioServer()
    {
        QFETCH(QString, format);
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(int, bitrate);
        if (qgetenv("OSTRO_TEST_AUDIO_SERVER") != "1")
            QSKIP("no private audio server (run through scripts/test.sh)");
        setFormat(format);
        VyxAVQueue::instance()->timestampBuilder()->setVideoInterval(kVideoIntervalMs);
        VyxAudioCapture capture;
        QCOMPARE(capture.startCapture(bitrate, sampleRate, channels, -1), 0);
        ThreadStopper stopper(capture);
        QCOMPARE(VyxStreamHeaders::instance()->audioSh != nullptr, format == "AAC");
        QTest::qWait(kCaptureMs);
        stopThread(capture);
        QCOMPARE(capture.stopCapture(), 0);

        const float frameMs = VyxAVQueue::instance()->timestampBuilder()->audioInterval();
        const QList<VyxAVPacket *> packets = takeWholeQueue();
        // Replay the clock: audio at the sum of frame durations, every video time
        // that came due at or before it queued first.
        double audioMs = 0.0;
        double videoMs = 0.0;
        int audioPackets = 0;
        int placeholders = 0;
        for (VyxAVPacket *packet : packets) {
            if (packet->type == VyxAVPacket::kTypeVideo) {
                ++placeholders;
                videoMs += kVideoIntervalMs;
                QCOMPARE(packet->dts, static_cast<int64_t>(videoMs));
                QVERIFY(videoMs <= audioMs + frameMs);
                continue;
            }
            audioMs += frameMs;
            QVERIFY(audioMs < videoMs + kVideoIntervalMs);
            QCOMPARE(packet->dts, static_cast<int64_t>(audioMs));
            QVERIFY(packet->ready);
            ++audioPackets;
        }
        QVERIFY2(audioPackets * frameMs > kCaptureMs / 2, qPrintable(QString::number(audioPackets)));
        QCOMPARE(placeholders, static_cast<int>(audioMs / kVideoIntervalMs));

        const ToneAnalysis::Decoded decoded = decodeAudio(packets, sampleRate, channels);
        qDeleteAll(packets);
        QVERIFY2(decoded.ok && decoded.errors.isEmpty(), qPrintable(decoded.errors));
        const ToneAnalysis::Tone tone = ToneAnalysis::measure(decoded.pcm, sampleRate, channels, 0, kToneHz);
        QVERIFY2(qAbs(tone.frequencyHz - kToneHz) < 5.0, qPrintable(QString::number(tone.frequencyHz)));
        QVERIFY2(tone.toneShare > 0.9, qPrintable(QString::number(tone.toneShare)));
        // The server's sine plays at half full scale (16384); the level must come
        // through the device, mixing and encoding unchanged.
        QVERIFY2(qAbs(tone.amplitude - kServerToneAmplitude) < kServerToneAmplitude * 0.1,
                 qPrintable(QString::number(tone.amplitude)));
    }

    void listInputDevicesFindsTheServersSource()
    {
        if (qgetenv("OSTRO_TEST_AUDIO_SERVER") != "1")
            QSKIP("no private audio server (run through scripts/test.sh)");
        QVERIFY(!VyxAudioCapture::listInputDevices().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_VyxAudioCapture)
#include "tst_VyxAudioCapture.moc"
