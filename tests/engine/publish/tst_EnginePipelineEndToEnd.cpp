// The engine's whole road, without windows: the Xvfb screen with something moving
// on it, captured and composed, the microphone of the private audio server, both
// encoded and published to a local nginx, whose recording is then checked.

#include "EnginePipeline.h"
#include "FlvChecks.h"
#include "MOption.h"
#include "MainWindowStandIn.h"
#include "MovingWindow.h"
#include "NginxRtmpServer.h"
#include "TestEnvironment.h"
#include "VyxImageProcessThread.h"
#include "VyxShownScene.h"
#include "VyxWindowsCaptureSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>


#include <cstdlib>
#include <memory>

namespace {
const QSize kOutputSize(640, 480);
const int kFps = 25;
const int kVideoBitrateKbps = 800;
const int kRunMs = 10000;
// Limits the recording must meet.
const double kFrameRateTolerance = 0.10;   // measured rate within 10 % of the setting
const double kDurationToleranceS = 0.100;  // audio, video and run time within 100 ms
const int kMoveStepMs = 40;
// What is in flight when the stop begins never reaches the server (the stop order
// ends publishing before the encoders): up to one poll step of the publishing
// thread (50 ms) of ready packets, and the packets queued behind the picture x264
// still holds (one frame interval).
const double kPublishPollS = 0.050;
const double kInFlightAtStopS = kPublishPollS + 1.0 / kFps;

// Stands in for the scene page while it lives, also when a check fails early.
class ScenePage : public VyxShownScene
{
public:
    explicit ScenePage(VyxImageProcessThread *thread) : m_thread(thread) { setSceneWidget(this); }
    ~ScenePage() override { setSceneWidget(nullptr); }
    VyxImageProcessThread *currentProcessThread() override { return m_thread; }

private:
    VyxImageProcessThread *m_thread;
};

struct StreamTimes
{
    int packets = 0;
    double firstS = 0;
    double lastS = 0;
    double lastDurationS = 0;
    double endS() const { return lastS + lastDurationS; }
};

// Per codec type, the packet count and the first and last decode times.
bool readPacketTimes(const QString &path, StreamTimes *video, StreamTimes *audio, QString *why)
{
    const auto result = TestEnvironment::run(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral("packet=codec_type,dts_time,duration_time"), QStringLiteral("-of"), QStringLiteral("json"), path});
    if (!result.finished || result.exitCode != 0) {
        *why = QString::fromUtf8(result.standardError);
        return false;
    }
    const QJsonArray packets = QJsonDocument::fromJson(result.standardOutput).object().value("packets").toArray();
    for (const QJsonValue &value : packets) {
        const QJsonObject packet = value.toObject();
        StreamTimes *times = packet.value("codec_type").toString() == "video" ? video : audio;
        const double dts = packet.value("dts_time").toString().toDouble();
        if (times->packets == 0)
            times->firstS = dts;
        times->lastS = dts;
        times->lastDurationS = packet.value("duration_time").toString().toDouble();
        ++times->packets;
    }
    return true;
}

QJsonObject streamOfType(const QString &path, const QString &type)
{
    const auto result = TestEnvironment::run(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"), QStringLiteral("-of"),
         QStringLiteral("json"), path});
    for (const QJsonValue &value : QJsonDocument::fromJson(result.standardOutput).object().value("streams").toArray()) {
        if (value.toObject().value("codec_type").toString() == type)
            return value.toObject();
    }
    return QJsonObject();
}

void writeSettings(const QString &audioFormat)
{
    MOption *options = MOption::instance();
    options->setOption(kOutputSize, QStringLiteral("res"), QStringLiteral("encoder"));
    options->setOption(kFps, QStringLiteral("fps"), QStringLiteral("encoder"));
    options->setOption(kVideoBitrateKbps, QStringLiteral("bitrate"), QStringLiteral("encoder"));
    options->setOption(2, QStringLiteral("KeyFrameInterval"), QStringLiteral("x264"));
    options->setOption(audioFormat, QStringLiteral("format"), QStringLiteral("audio"));
    options->setOption(44100, QStringLiteral("sample_rate"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("Stereo"), QStringLiteral("channels"), QStringLiteral("audio"));
    options->setOption(96, QStringLiteral("bitrate"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("false"), QStringLiteral("save_enabled"), QStringLiteral("Video_Save"));
}
}

class TestEnginePipelineEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void publishesScreenAndMicrophone_data();
    void publishesScreenAndMicrophone();
};

void TestEnginePipelineEndToEnd::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server (run inside scripts/headless-session.sh)");
    if (qEnvironmentVariableIsEmpty("OSTRO_TEST_AUDIO_SERVER"))
        QSKIP("needs the private audio server of scripts/headless-session.sh");
    for (const char *tool : {"nginx", "ffprobe", "ffmpeg", "flvmeta"}) {
        if (TestEnvironment::findTool(QString::fromLatin1(tool)).isEmpty()
            && !QFile::exists(QStringLiteral("/usr/sbin/%1").arg(QLatin1String(tool))))
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
    TestEnvironment::prepareProcess();
}

void TestEnginePipelineEndToEnd::publishesScreenAndMicrophone_data()
{
    QTest::addColumn<QString>("audioFormat");
    QTest::addColumn<QString>("audioCodec");
    // Audio still inside the encoder when publishing stops never reaches the stream:
    // FAAC gives its first bytes with the fourth frame, LAME with the second.
    QTest::addColumn<double>("encoderDelayS");
    QTest::newRow("AAC") << "AAC" << "aac" << 3 * 1024 / 44100.0;
    QTest::newRow("MP3") << "MP3" << "mp3" << 1 * 1152 / 44100.0;
}

void TestEnginePipelineEndToEnd::publishesScreenAndMicrophone()
{
    QFETCH(QString, audioFormat);
    QFETCH(QString, audioCodec);
    QFETCH(double, encoderDelayS);
    writeSettings(audioFormat);
    MainWindowStandIn mainWindow;

    // The scene: the top-left of the screen, composed at the output size.
    MovingWindow mover(kOutputSize);
    QTimer moveTimer;
    QObject::connect(&moveTimer, &QTimer::timeout, [&mover] { mover.step(); });
    moveTimer.start(kMoveStepMs);
    // Owned here, so a failing check still stops its thread.
    std::unique_ptr<VyxWindowsCaptureSource> screen(new VyxWindowsCaptureSource);
    screen->setCaptureRect(0, 0, 0, kOutputSize.width(), kOutputSize.height());
    screen->setCaptureInterval(1000 / kFps);
    screen->startThread();
    VyxImageProcessThread composer;
    composer.setResolution(kOutputSize.width(), kOutputSize.height());
    composer.setInterval(1000 / kFps);
    composer.updateSources({VyxSourceItem{screen.get(), QRect(QPoint(0, 0), kOutputSize - QSize(1, 1))}});
    composer.startThread();
    ScenePage page(&composer);

    NginxRtmpServer nginx;
    QVERIFY2(nginx.start(), qPrintable(nginx.error()));

    EnginePipeline pipeline;
    QString why;
    QElapsedTimer startClock;
    startClock.start();
    QVERIFY2(pipeline.start(nginx.rtmpUrl(QStringLiteral("lecture")), &why), qPrintable(why));
    qInfo("start of publishing took %lld ms", startClock.elapsed());
    // The run time counts from the moment every thread of the pipeline runs.
    QElapsedTimer runClock;
    runClock.start();
    QTest::qWait(kRunMs);
    const double runSeconds = double(runClock.elapsed()) / 1000.0;
    pipeline.stop();

    moveTimer.stop();
    composer.stop();
    composer.wait();
    screen->stop();
    screen->wait();
    nginx.stop();
    QVERIFY2(mainWindow.errors.isEmpty(), qPrintable(mainWindow.errors.join('\n')));

    const QStringList recordings = nginx.recordings();
    QCOMPARE(recordings.size(), 1);
    const QString path = recordings.first();
    QVERIFY2(FlvChecks::fullCheck(path, {QStringLiteral("h264"), audioCodec}, runSeconds - 1.0, &why),
             qPrintable(why));

    const QJsonObject video = streamOfType(path, QStringLiteral("video"));
    QCOMPARE(video.value("profile").toString(), QStringLiteral("Main"));
    QCOMPARE(video.value("width").toInt(), kOutputSize.width());
    QCOMPARE(video.value("height").toInt(), kOutputSize.height());
    QCOMPARE(streamOfType(path, QStringLiteral("audio")).value("codec_name").toString(), audioCodec);

    StreamTimes videoTimes;
    StreamTimes audioTimes;
    QVERIFY2(readPacketTimes(path, &videoTimes, &audioTimes, &why), qPrintable(why));
    const double frameRate = (videoTimes.packets - 1) / (videoTimes.lastS - videoTimes.firstS);
    const double videoEndS = videoTimes.lastS + 1.0 / kFps;
    const double audioEndS = audioTimes.endS();
    // The stream must last the run time less what cannot reach it, within 100 ms.
    const double longestS = runSeconds - encoderDelayS;
    const double shortestS = longestS - kInFlightAtStopS;
    const auto nearRunTime = [&](double seconds) {
        return seconds >= shortestS - kDurationToleranceS && seconds <= longestS + kDurationToleranceS;
    };
    const QString figures = QStringLiteral("run %1 s less the audio encoder's delay, video %2 s (%3 packets, %4 fps), audio %5 s (%6 packets)")
                                .arg(longestS, 0, 'f', 3).arg(videoEndS, 0, 'f', 3).arg(videoTimes.packets)
                                .arg(frameRate, 0, 'f', 2).arg(audioEndS, 0, 'f', 3).arg(audioTimes.packets);
    qInfo("%s", qPrintable(figures));
    QVERIFY2(qAbs(frameRate - kFps) <= kFps * kFrameRateTolerance, qPrintable(figures));
    QVERIFY2(qAbs(videoEndS - audioEndS) <= kDurationToleranceS, qPrintable(figures));
    QVERIFY2(nearRunTime(audioEndS), qPrintable(figures));
    QVERIFY2(nearRunTime(videoEndS), qPrintable(figures));
}

QTEST_GUILESS_MAIN(TestEnginePipelineEndToEnd)
#include "tst_EnginePipelineEndToEnd.moc"
