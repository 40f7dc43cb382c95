#include "CapturedStderr.h"
#include "EnginePipeline.h"
#include "FlvChecks.h"
#include "MainWindowStandIn.h"
#include "CaptureTestSetup.h"
#include "MOption.h"
#include "NginxRtmpServer.h"
#include "PrivatePulseAudio.h"
#include "VyxAVQueue.h"
#include "VyxAudioCapture.h"
#include "VyxImageProcessThread.h"
#include "VyxShownScene.h"
#include "VyxStreamHeaders.h"

#include <QSize>
#include <QTemporaryDir>

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include <sys/resource.h>

// The sound server dies in the middle of a broadcast. A process of its own: it
// talks to a server of the test's own, which the test kills.
class TestAudioServerLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void killedServerEndsCaptureWithItsCause();
    void killedServerMidBroadcastLeavesPlayableRecording();

private:
    PrivatePulseAudio m_server;
};

namespace {

const int kCapturingWithinMs = 5000;
const int kMessageWithinMs = 2000;        // what the lecturer is promised
const int kIdleWindowMs = 1000;
const qint64 kIdleCpuUs = 100 * 1000;     // a tenth of a core: nothing spins
const int kMaxStderrLines = 20;           // a handful of lines, never a flood

const QSize kOutputSize(320, 240);
const int kFps = 25;
const int kBroadcastBeforeKillMs = 4000;

// A scene page whose one scene composes an empty picture: enough for the pictures
// to flow through the encoder.
class EmptyScene : public VyxShownScene
{
public:
    EmptyScene()
    {
        m_composer.setResolution(kOutputSize.width(), kOutputSize.height());
        m_composer.setInterval(1000 / kFps);
        m_composer.startThread();
        setSceneWidget(this);
    }
    ~EmptyScene() override
    {
        setSceneWidget(nullptr);
        m_composer.stop();
        m_composer.wait();
    }
    VyxImageProcessThread *currentProcessThread() override { return &m_composer; }

private:
    VyxImageProcessThread m_composer;
};

void writeBroadcastSettings(const QString &recordFolder)
{
    MOption *options = MOption::instance();
    options->setOption(kOutputSize, QStringLiteral("res"), QStringLiteral("encoder"));
    options->setOption(kFps, QStringLiteral("fps"), QStringLiteral("encoder"));
    options->setOption(400, QStringLiteral("bitrate"), QStringLiteral("encoder"));
    options->setOption(2, QStringLiteral("KeyFrameInterval"), QStringLiteral("x264"));
    options->setOption(44100, QStringLiteral("sample_rate"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("Stereo"), QStringLiteral("channels"), QStringLiteral("audio"));
    options->setOption(96, QStringLiteral("bitrate"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("true"), QStringLiteral("save_enabled"), QStringLiteral("Video_Save"));
    options->setOption(recordFolder, QStringLiteral("save_path"), QStringLiteral("Video_Save"));
}

qint64 processCpuUs()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec
           + usage.ru_stime.tv_usec;
}

}  // namespace

void TestAudioServerLoss::initTestCase()
{
    const QString why = CaptureTestSetup::onPrivateServer(m_server);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
}

void TestAudioServerLoss::init()
{
    if (!m_server.isRunning())
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
}

void TestAudioServerLoss::cleanup()
{
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();
}

// The message names the cause within two seconds, the capture ends by itself, no
// more packets are queued, the process goes idle and standard error sees a few
// lines at most.
void TestAudioServerLoss::killedServerEndsCaptureWithItsCause()
{
    MainWindowStandIn window;
    VyxAudioCapture capture;
    QCOMPARE(capture.startCapture(96000, 44100, 2, -1), VyxAudioCapture::kOk);
    QTRY_VERIFY_WITH_TIMEOUT(VyxAVQueue::instance()->size() >= 20, kCapturingWithinMs);

    CapturedStderr standardError;
    QElapsedTimer sinceKill;
    m_server.kill();
    sinceKill.start();
    QTRY_VERIFY_WITH_TIMEOUT(!window.errors.isEmpty(), kMessageWithinMs);
    qInfo("the message came %lld ms after the kill", sinceKill.elapsed());
    QCOMPARE(window.errors.first(), QStringLiteral("audio capture error.\nno sound server is running"));
    QTRY_VERIFY_WITH_TIMEOUT(!capture.isRunning(), kMessageWithinMs);

    const int queued = VyxAVQueue::instance()->size();
    const qint64 cpuBefore = processCpuUs();
    QTest::qWait(kIdleWindowMs);   // a window of time is what idleness is measured over
    const qint64 cpuUs = processCpuUs() - cpuBefore;
    qInfo("CPU in the second after: %lld ms", cpuUs / 1000);
    QVERIFY2(cpuUs < kIdleCpuUs, "the process keeps a core busy after the loss");
    QCOMPARE(VyxAVQueue::instance()->size(), queued);
    QCOMPARE(window.errors.size(), 1);
    const int lines = standardError.text().count('\n');
    QVERIFY2(lines <= kMaxStderrLines, standardError.text().left(2000).constData());
    QCOMPARE(capture.stopCapture(), 0);
}

// The whole engine publishing and recording when the server dies: the message comes,
// the stop that follows it closes the recording, which plays and holds the
// broadcast up to the loss.
void TestAudioServerLoss::killedServerMidBroadcastLeavesPlayableRecording()
{
    QTemporaryDir recordDir;
    writeBroadcastSettings(recordDir.path());
    MainWindowStandIn window;
    EmptyScene scene;
    NginxRtmpServer nginx;
    if (!nginx.start())
        QSKIP(qPrintable(nginx.error()));
    EnginePipeline pipeline;
    QString why;
    QVERIFY2(pipeline.start(nginx.rtmpUrl(QStringLiteral("lecture")), &why), qPrintable(why));
    QTest::qWait(kBroadcastBeforeKillMs);   // a broadcast of some length before the loss
    m_server.kill();
    QTRY_VERIFY_WITH_TIMEOUT(!window.errors.isEmpty(), kMessageWithinMs);
    pipeline.stop();   // what the main window does when the box is closed
    nginx.stop();
    QCOMPARE(window.errors, QStringList{QStringLiteral("audio capture error.\nno sound server is running")});

    const QStringList files = QDir(recordDir.path()).entryList({QStringLiteral("*.flv")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString path = recordDir.filePath(files.first());
    const double atLeastSeconds = (kBroadcastBeforeKillMs - 1000) / 1000.0;
    QVERIFY2(FlvChecks::fullCheck(path, {QStringLiteral("h264"), QStringLiteral("aac")}, atLeastSeconds, &why),
             qPrintable(why));
}

QTEST_GUILESS_MAIN(TestAudioServerLoss)
#include "tst_AudioServerLoss.moc"
