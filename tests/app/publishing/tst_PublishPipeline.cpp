// The start, pause, resume and stop of publishing with the real pipeline threads,
// without the window: the Xvfb screen with something moving on it, the private audio
// server's 1 kHz sine, a local nginx whose recording is checked afterwards, and the
// error paths that reach the main window.

#include "FlvChecks.h"
#include "KytMessageBox.h"
#include "MOption.h"
#include "MovingWindow.h"
#include "NginxRtmpServer.h"
#include "TestEnvironment.h"
#include "ToneAnalysis.h"
#include "VyxContext.h"
#include "VyxImageProcessThread.h"
#include "VyxMainWindowHolder.h"
#include "VyxPublishPause.h"
#include "VyxPublishPipeline.h"
#include "VyxShownScene.h"
#include "VyxWindowsCaptureSource.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>


#include <memory>

namespace {

const QSize kOutputSize(640, 480);
const int kFps = 25;
const int kRunBeforePauseMs = 4000;
const int kPauseMs = 2000;
const int kRunAfterPauseMs = 4000;
const double kDurationToleranceS = 0.100;   // audio and video end within 100 ms
// Stream time and the test's clock differ by the start-up of the threads; the pause
// is judged inside its stretch with this much left out at each end.
const double kPauseMarginS = 0.4;
const int kMoveStepMs = 40;

// The scene shown: the screen's top-left corner composed at the output size.
class Scene : public VyxShownScene
{
public:
    explicit Scene(const QSize &composedSize)
    {
        m_screen.setCaptureRect(0, 0, 0, kOutputSize.width(), kOutputSize.height());
        m_screen.setCaptureInterval(1000 / kFps);
        m_screen.startThread();
        m_composer.setResolution(composedSize.width(), composedSize.height());
        m_composer.setInterval(1000 / kFps);
        m_composer.updateSources({VyxSourceItem{&m_screen, QRect(QPoint(0, 0), composedSize - QSize(1, 1))}});
        m_composer.startThread();
        setSceneWidget(this);
        QTest::qWait(200);   // the first composed frame
    }
    ~Scene() override
    {
        setSceneWidget(nullptr);
        m_composer.stop();
        m_composer.wait();
        m_screen.stop();
        m_screen.wait();
    }
    VyxImageProcessThread *currentProcessThread() override { return &m_composer; }

private:
    VyxWindowsCaptureSource m_screen;
    VyxImageProcessThread m_composer;
};

// Stands in for the main window: its errorInfo is the real slot body (stop queued,
// then the box), its onEncodeStop stops the pipeline. It notes whether the error box
// was open while the stop ran, and the test's answerer closes each box.
class WindowStandIn : public QObject
{
    Q_OBJECT

public:
    explicit WindowStandIn(VyxPublishPipeline *pipeline) : m_pipeline(pipeline) { setMainWindowObject(this); }
    ~WindowStandIn() override { setMainWindowObject(nullptr); }

    QStringList errors;
    int stops = 0;
    int stopsWhileBoxOpen = 0;

public slots:
    void errorInfo(const QString &text)
    {
        errors << text;
        VyxPublishPipeline::showErrorAfterQueuedStop(this, text);
    }
    void onEncodeStop()
    {
        ++stops;
        if (qobject_cast<KytMessageBox *>(QApplication::activeModalWidget()) != nullptr)
            ++stopsWhileBoxOpen;
        m_pipeline->stop();
    }

private:
    VyxPublishPipeline *m_pipeline;
};

// Closes every error box a moment after it appears, with its OK button.
class BoxAnswerer : public QObject
{
public:
    BoxAnswerer()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<KytMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            if (box != m_box) {
                m_box = box;
                m_seen.start();
                return;
            }
            if (m_seen.elapsed() < kBoxOpenMs)
                return;
            m_box = nullptr;
            QTest::mouseClick(box->messageBox()->button(QMessageBox::Ok), Qt::LeftButton);
        });
        m_poll.start(10);
    }

private:
    // The box stays open this long, so a stop queued behind it would show.
    static const int kBoxOpenMs = 300;
    QTimer m_poll;
    QElapsedTimer m_seen;
    QPointer<KytMessageBox> m_box;
};

void writeSettings(const QString &audioFormat, const QSize &size = kOutputSize)
{
    MOption *options = MOption::instance();
    options->setOption(size, QStringLiteral("res"), QStringLiteral("encoder"));
    options->setOption(kFps, QStringLiteral("fps"), QStringLiteral("encoder"));
    options->setOption(800, QStringLiteral("bitrate"), QStringLiteral("encoder"));
    options->setOption(2, QStringLiteral("KeyFrameInterval"), QStringLiteral("x264"));
    options->setOption(audioFormat, QStringLiteral("format"), QStringLiteral("audio"));
    options->setOption(44100, QStringLiteral("sample_rate"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("Stereo"), QStringLiteral("channels"), QStringLiteral("audio"));
    options->setOption(96, QStringLiteral("bitrate"), QStringLiteral("audio"));
    options->setOption(-1, QStringLiteral("dev_id"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("false"), QStringLiteral("save_enabled"), QStringLiteral("Video_Save"));
}

struct Packet
{
    double dtsS = 0;
    double durationS = 0;
};

// Per codec type ("video", "audio"), the packets' decode times in file order.
QMap<QString, QList<Packet>> packetsOf(const QString &path)
{
    const auto result = TestEnvironment::run(
        "ffprobe", {"-v", "error", "-show_entries", "packet=codec_type,dts_time,duration_time", "-of", "json", path});
    QMap<QString, QList<Packet>> packets;
    for (const QJsonValue &value : QJsonDocument::fromJson(result.standardOutput).object().value("packets").toArray()) {
        const QJsonObject packet = value.toObject();
        packets[packet.value("codec_type").toString()].append(
            Packet{packet.value("dts_time").toString().toDouble(), packet.value("duration_time").toString().toDouble()});
    }
    return packets;
}

QJsonObject videoStream(const QString &path)
{
    const auto result = TestEnvironment::run("ffprobe", {"-v", "error", "-show_streams", "-of", "json", path});
    for (const QJsonValue &value : QJsonDocument::fromJson(result.standardOutput).object().value("streams").toArray()) {
        if (value.toObject().value("codec_type").toString() == QLatin1String("video"))
            return value.toObject();
    }
    return QJsonObject();
}

// The decoded pictures as (presentation time, checksum), from ffmpeg's framemd5.
QList<QPair<double, QByteArray>> decodedFrames(const QString &path)
{
    // Compared as small grey pictures: over a still input x264 keeps refining fine
    // detail for a while, so full-size decoded frames of a frozen picture differ in
    // their last bits; a 160x90 grey copy shows whether the picture itself moved.
    const auto result = TestEnvironment::run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:v", "-vf",
                                                        "scale=160:90,format=gray", "-f", "framemd5", "-"});
    QList<QPair<double, QByteArray>> frames;
    double timeBase = 0.001;
    for (const QByteArray &line : result.standardOutput.split('\n')) {
        if (line.startsWith("#tb 0:")) {
            const QList<QByteArray> ratio = line.mid(6).trimmed().split('/');
            timeBase = ratio.value(0).toDouble() / ratio.value(1).toDouble();
        }
        const QList<QByteArray> fields = line.split(',');
        if (line.startsWith('#') || fields.size() < 6)
            continue;
        frames.append({fields.at(2).trimmed().toDouble() * timeBase, fields.at(5).trimmed()});
    }
    return frames;
}

// The share of pictures in [fromS, toS) equal to the picture before them.
double repeatedShare(const QList<QPair<double, QByteArray>> &frames, double fromS, double toS)
{
    int pairs = 0;
    int repeats = 0;
    for (int i = 1; i < frames.size(); ++i) {
        if (frames.at(i).first < fromS || frames.at(i).first >= toS)
            continue;
        ++pairs;
        repeats += frames.at(i).second == frames.at(i - 1).second ? 1 : 0;
    }
    return pairs > 0 ? double(repeats) / pairs : -1.0;
}

} // namespace

class tst_PublishPipeline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void publishesPausesResumesStops_data();
    void publishesPausesResumesStops();
    void refusedStartLeavesNothingRunning_data();
    void refusedStartLeavesNothingRunning();
    void pipelineErrorsStopPublishing_data();
    void pipelineErrorsStopPublishing();
    void audioFailureIsReportedAndStops_data();
    void audioFailureIsReportedAndStops();
    void stopWithNothingRunningIsHarmless();
    void unwritableRecordingFolderShowsInStatusLine_data();
    void unwritableRecordingFolderShowsInStatusLine();
    void formatBytes_data();
    void formatBytes();
    void statusText();
    void statusTextTellsDropsAndRecording_data();
    void statusTextTellsDropsAndRecording();
    void statusLineCountsTheBroadcastsDrops();

private:
    // A short publishing run that must work (after an error, the next start works).
    void verifyStartWorks(VyxPublishPipeline &pipeline, NginxRtmpServer &nginx);

    std::unique_ptr<MovingWindow> m_mover;
    QTimer m_moveTimer;
};

void tst_PublishPipeline::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server (run inside scripts/headless-session.sh)");
    if (qEnvironmentVariableIsEmpty("OSTRO_TEST_AUDIO_SERVER"))
        QSKIP("needs the private audio server of scripts/headless-session.sh");
    for (const char *tool : {"ffprobe", "ffmpeg", "flvmeta"}) {
        if (TestEnvironment::findTool(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
    TestEnvironment::prepareProcess();
    m_mover.reset(new MovingWindow(kOutputSize));
    connect(&m_moveTimer, &QTimer::timeout, this, [this] { m_mover->step(); });
    m_moveTimer.start(kMoveStepMs);
}

void tst_PublishPipeline::init()
{
    writeSettings(QStringLiteral("AAC"));
    publishPaused = false;
}

void tst_PublishPipeline::cleanup()
{
    publishPaused = false;
    QCOMPARE(VyxContext::instance()->imageCaptureThread.load(), nullptr);
}

void tst_PublishPipeline::publishesPausesResumesStops_data()
{
    QTest::addColumn<QString>("audioFormat");
    QTest::addColumn<QString>("audioCodec");
    QTest::newRow("AAC") << "AAC" << "aac";
    QTest::newRow("MP3") << "MP3" << "mp3";
}

void tst_PublishPipeline::publishesPausesResumesStops()
{
    QFETCH(QString, audioFormat);
    QFETCH(QString, audioCodec);
    writeSettings(audioFormat);
    Scene scene(kOutputSize);
    NginxRtmpServer nginx;
    QVERIFY2(nginx.start(), qPrintable(nginx.error()));
    VyxPublishPipeline pipeline;
    WindowStandIn window(&pipeline);
    int maxAudioRate = 0;
    int maxVideoRate = 0;
    int maxFps = 0;
    QString lastStatus;
    connect(&pipeline, &VyxPublishPipeline::status, this, [&](int audio, int video, int fps, qint64 sent) {
        maxAudioRate = qMax(maxAudioRate, audio);
        maxVideoRate = qMax(maxVideoRate, video);
        maxFps = qMax(maxFps, fps);
        lastStatus = VyxPublishPipeline::statusText(audio, video, fps, sent);
    });

    QVERIFY(pipeline.start(nginx.rtmpUrl(QStringLiteral("lecture"))));
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(kRunBeforePauseMs);
    const double pausedAtS = clock.elapsed() / 1000.0;
    VyxPublishPipeline::setPaused(true);
    QTest::qWait(kPauseMs);
    const double resumedAtS = clock.elapsed() / 1000.0;
    VyxPublishPipeline::setPaused(false);
    QTest::qWait(kRunAfterPauseMs);
    const double runS = clock.elapsed() / 1000.0;
    pipeline.stop();
    nginx.stop();

    QVERIFY2(window.errors.isEmpty(), qPrintable(window.errors.join('\n')));
    QVERIFY2(maxAudioRate > 0 && maxVideoRate > 0 && maxFps > 0, qPrintable(lastStatus));
    QVERIFY(lastStatus.contains(" KB") || lastStatus.contains(" MB"));

    const QStringList recordings = nginx.recordings();
    QCOMPARE(recordings.size(), 1);
    const QString path = recordings.first();
    QString why;
    QVERIFY2(FlvChecks::fullCheck(path, {"h264", audioCodec}, runS - 1.0, &why), qPrintable(why));
    const QJsonObject video = videoStream(path);
    QCOMPARE(video.value("width").toInt(), kOutputSize.width());
    QCOMPARE(video.value("height").toInt(), kOutputSize.height());

    // Audio and video end together.
    const auto packets = packetsOf(path);
    QVERIFY(!packets.value("video").isEmpty() && !packets.value("audio").isEmpty());
    const double videoEndS = packets.value("video").last().dtsS + 1.0 / kFps;
    const double audioEndS = packets.value("audio").last().dtsS + packets.value("audio").last().durationS;
    QVERIFY2(qAbs(videoEndS - audioEndS) <= kDurationToleranceS,
             qPrintable(QString("video ends at %1 s, audio at %2 s").arg(videoEndS).arg(audioEndS)));

    // The paused stretch: the picture stands still, before it the picture moves.
    const auto frames = decodedFrames(path);
    const double frozen = repeatedShare(frames, pausedAtS + kPauseMarginS, resumedAtS - kPauseMarginS);
    const double moving = repeatedShare(frames, kPauseMarginS, pausedAtS - kPauseMarginS);
    const QString shares = QString("repeated pictures: %1 while paused, %2 before").arg(frozen).arg(moving);
    qInfo("%s", qPrintable(shares));
    QVERIFY2(frozen >= 0.9, qPrintable(shares));
    QVERIFY2(moving >= 0 && moving <= 0.2, qPrintable(shares));

    // ...while the sound goes on: the 1 kHz tone is there in the paused stretch.
    const ToneAnalysis::Decoded decoded = ToneAnalysis::decodeToPcm16(path, 44100, 2);
    QVERIFY2(decoded.ok, qPrintable(decoded.errors));
    const int bytesPerSecond = 44100 * 2 * 2;
    const QByteArray paused = decoded.pcm.mid(int((pausedAtS + kPauseMarginS) * bytesPerSecond) / 4 * 4,
                                              int((kPauseMs / 1000.0 - 2 * kPauseMarginS) * bytesPerSecond) / 4 * 4);
    const ToneAnalysis::Tone tone = ToneAnalysis::measure(paused, 44100, 2, 0, 1000.0, 0.0);
    QVERIFY2(qAbs(tone.frequencyHz - 1000.0) < 5.0 && tone.toneShare > 0.9,
             qPrintable(QString("paused stretch: %1 Hz, share %2").arg(tone.frequencyHz).arg(tone.toneShare)));
}

// The encoder refusing its settings (an odd size) and a resolution changed by hand
// after the scenes were built: the start is refused with a message, nothing runs,
// and the next start with sound settings works.
void tst_PublishPipeline::refusedStartLeavesNothingRunning_data()
{
    QTest::addColumn<QSize>("encoderSize");
    QTest::addColumn<QString>("messageStart");
    QTest::newRow("odd size") << QSize(641, 480) << "The video encoder could not be set up";
    QTest::newRow("size changed by hand") << QSize(320, 240) << "The output resolution in the settings (320 x 240)";
}

void tst_PublishPipeline::refusedStartLeavesNothingRunning()
{
    QFETCH(QSize, encoderSize);
    QFETCH(QString, messageStart);
    Scene scene(kOutputSize);
    NginxRtmpServer nginx;
    QVERIFY2(nginx.start(), qPrintable(nginx.error()));
    VyxPublishPipeline pipeline;
    WindowStandIn window(&pipeline);
    BoxAnswerer answerer;
    writeSettings(QStringLiteral("AAC"), encoderSize);

    QVERIFY(!pipeline.start(nginx.rtmpUrl(QStringLiteral("refused"))));
    QVERIFY(!pipeline.isRunning());
    QCOMPARE(VyxContext::instance()->imageCaptureThread.load(), nullptr);
    QTRY_COMPARE(window.errors.size(), 1);
    QVERIFY2(window.errors.first().startsWith(messageStart), qPrintable(window.errors.first()));
    QTRY_COMPARE(window.stops, 1);
    QTest::qWait(500);
    QCOMPARE(window.errors.size(), 1);

    writeSettings(QStringLiteral("AAC"));
    verifyStartWorks(pipeline, nginx);
}

// The server refusing and the server vanishing mid-stream: one report, its box, the
// stop queued before the box runs while the box is open, and the next start works.
void tst_PublishPipeline::pipelineErrorsStopPublishing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("cause");   // the box's second line
    QTest::newRow("nothing listens") << "closed port" << "the server refused the connection";
    QTest::newRow("unknown application") << "unknown application" << "the server closed the connection";
    QTest::newRow("server vanishes") << "vanishes" << "the server closed the connection";
}

void tst_PublishPipeline::pipelineErrorsStopPublishing()
{
    QFETCH(QString, how);
    QFETCH(QString, cause);
    Scene scene(kOutputSize);
    NginxRtmpServer nginx;
    QVERIFY2(nginx.start(), qPrintable(nginx.error()));
    VyxPublishPipeline pipeline;
    WindowStandIn window(&pipeline);
    BoxAnswerer answerer;

    QString url = nginx.rtmpUrl(QStringLiteral("lecture"));
    if (how == QLatin1String("closed port"))
        url = QStringLiteral("rtmp://127.0.0.1:%1/live/lecture").arg(TestEnvironment::freeTcpPort());
    else if (how == QLatin1String("unknown application"))
        url = QStringLiteral("rtmp://127.0.0.1:%1/nosuchapp/lecture").arg(nginx.rtmpPort());
    QVERIFY(pipeline.start(url));
    if (how == QLatin1String("vanishes")) {
        QTest::qWait(2000);
        QVERIFY(pipeline.isRunning());
        QVERIFY(window.errors.isEmpty());
        nginx.stop();
    }

    QTRY_COMPARE_WITH_TIMEOUT(window.errors.size(), 1, 40000);
    QCOMPARE(window.errors.first(), QStringLiteral("translate data error.\n") + cause);
    QTRY_COMPARE(window.stops, 1);
    QCOMPARE(window.stopsWhileBoxOpen, 1);
    QVERIFY(!pipeline.isRunning());
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(window.errors.size(), 1);

    if (!nginx.isRunning())
        QVERIFY2(nginx.start(), qPrintable(nginx.error()));
    verifyStartWorks(pipeline, nginx);
}

// An input device that cannot open, or a channel setting that is neither Mono nor
// Stereo: the start goes on, the report comes after it, and its stop ends publishing.
void tst_PublishPipeline::audioFailureIsReportedAndStops_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("no such device") << "dev_id" << QVariant(9999);
    QTest::newRow("unknown channel setting") << "channels" << QVariant(QStringLiteral("Quadro"));
}

void tst_PublishPipeline::audioFailureIsReportedAndStops()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    Scene scene(kOutputSize);
    NginxRtmpServer nginx;
    QVERIFY2(nginx.start(), qPrintable(nginx.error()));
    VyxPublishPipeline pipeline;
    WindowStandIn window(&pipeline);
    BoxAnswerer answerer;
    MOption::instance()->setOption(value, key, QStringLiteral("audio"));

    QVERIFY(pipeline.start(nginx.rtmpUrl(QStringLiteral("lecture"))));
    QVERIFY(pipeline.isRunning());
    QCOMPARE(window.errors.size(), 0);   // queued: it arrives after the start

    QTRY_COMPARE(window.errors.size(), 1);
    QCOMPARE(window.errors.first(), QStringLiteral("start audio capture error."));
    QTRY_COMPARE(window.stops, 1);
    QCOMPARE(window.stopsWhileBoxOpen, 1);
    QVERIFY(!pipeline.isRunning());

    writeSettings(QStringLiteral("AAC"));
    verifyStartWorks(pipeline, nginx);
}

void tst_PublishPipeline::stopWithNothingRunningIsHarmless()
{
    VyxPublishPipeline pipeline;
    pipeline.stop();
    pipeline.stop();
    QVERIFY(!pipeline.isRunning());
}

// A recording folder that cannot be used: the status line says why in words the
// lecturer can act on for the rest of the broadcast, no error box stops it, and
// publishing goes on.
void tst_PublishPipeline::unwritableRecordingFolderShowsInStatusLine_data()
{
    QTest::addColumn<QString>("folder");   // "below a file": a folder whose parent is a plain file
    QTest::addColumn<QString>("cause");    // %1 is the folder
    // Not even root can make a folder below a plain file.
    QTest::newRow("cannot be made") << "below a file" << "the recording folder %1 cannot be created";
    // /proc exists but takes no file, and says "no such file or directory".
    QTest::newRow("/proc") << "/proc" << "the recording folder %1 cannot be written";
}

void tst_PublishPipeline::unwritableRecordingFolderShowsInStatusLine()
{
    QFETCH(QString, folder);
    QFETCH(QString, cause);
    Scene scene(kOutputSize);
    NginxRtmpServer nginx;
    QVERIFY2(nginx.start(), qPrintable(nginx.error()));
    QTemporaryDir dir;
    if (folder == QLatin1String("below a file")) {
        QFile blocker(dir.filePath(QStringLiteral("a-file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        folder = blocker.fileName() + QStringLiteral("/lectures");
    }
    MOption::instance()->setOption(QStringLiteral("true"), QStringLiteral("save_enabled"), QStringLiteral("Video_Save"));
    MOption::instance()->setOption(folder, QStringLiteral("save_path"), QStringLiteral("Video_Save"));
    VyxPublishPipeline pipeline;
    WindowStandIn window(&pipeline);
    QString line;
    qint64 sent = 0;
    connect(&pipeline, &VyxPublishPipeline::status, this, [&](int audio, int video, int fps, qint64 bytes) {
        line = pipeline.statusLine(audio, video, fps, bytes);
        sent = bytes;
    });
    QVERIFY(pipeline.start(nginx.rtmpUrl(QStringLiteral("unrecorded"))));
    QTRY_VERIFY_WITH_TIMEOUT(line.contains(QStringLiteral("not recording:")) && sent > 10000, 8000);
    QVERIFY2(line.endsWith(QStringLiteral("not recording: ") + cause.arg(folder) + QStringLiteral("  ")),
             qPrintable(line));
    pipeline.stop();
    QVERIFY(window.errors.isEmpty());
    writeSettings(QStringLiteral("AAC"));
}

void tst_PublishPipeline::verifyStartWorks(VyxPublishPipeline &pipeline, NginxRtmpServer &nginx)
{
    qint64 sent = 0;
    QMetaObject::Connection connection = connect(&pipeline, &VyxPublishPipeline::status, this,
                                                 [&sent](int, int, int, qint64 bytes) { sent = bytes; });
    QVERIFY(pipeline.start(nginx.rtmpUrl(QStringLiteral("again"))));
    QTRY_VERIFY_WITH_TIMEOUT(sent > 10000, 8000);
    pipeline.stop();
    disconnect(connection);
}

void tst_PublishPipeline::formatBytes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("1023") << "C" << qint64(1023) << "1023 B";
    QTest::newRow("1024") << "C" << qint64(1024) << "1 KB";
    QTest::newRow("1048575") << "C" << qint64(1048575) << "1023 KB";
    QTest::newRow("1048576") << "C" << qint64(1048576) << "1.0 MB";
    QTest::newRow("2^30") << "C" << (qint64(1) << 30) << "1.00 GB";
    QTest::newRow("2^40") << "C" << (qint64(1) << 40) << "1.000 TB";
    QTest::newRow("1.5 x 2^40") << "C" << (qint64(3) << 39) << "1.500 TB";
    QTest::newRow("-5") << "C" << qint64(-5) << "-5 B";
    QTest::newRow("0") << "C" << qint64(0) << "0 B";
    QTest::newRow("grouped digits") << "en_US" << qint64(1023 * 1024) << "1,023 KB";
    QTest::newRow("decimal comma") << "de_DE" << qint64(3 * 1048576 / 2) << "1,5 MB";
}

void tst_PublishPipeline::formatBytes()
{
    QFETCH(QString, locale);
    QFETCH(qint64, bytes);
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    const QString text = ::formatBytes(bytes);
    QLocale::setDefault(previous);
    QTEST(text, "text");
}

void tst_PublishPipeline::statusText()
{
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    const QString text = VyxPublishPipeline::statusText(12500, 250000, 25, 1536);
    QLocale::setDefault(previous);
    QCOMPARE(text, QStringLiteral("  A: 100 kbps  V: 2000 kbps  fps: 25  send: 1 KB  "));
}

void tst_PublishPipeline::statusTextTellsDropsAndRecording_data()
{
    QTest::addColumn<qint64>("dropped");
    QTest::addColumn<qint64>("skipped");
    QTest::addColumn<QString>("recording");
    QTest::addColumn<QString>("tail");   // what follows the statistics
    QTest::newRow("nothing to tell") << qint64(0) << qint64(0) << QString() << QString();
    QTest::newRow("dropped") << qint64(12) << qint64(0) << QString() << QStringLiteral("dropped: 12  ");
    QTest::newRow("skipped") << qint64(0) << qint64(3) << QString() << QStringLiteral("skipped: 3  ");
    QTest::newRow("all three") << qint64(12) << qint64(3) << QStringLiteral("the disk is full")
                               << QStringLiteral("dropped: 12  skipped: 3  not recording: the disk is full  ");
}

void tst_PublishPipeline::statusTextTellsDropsAndRecording()
{
    QFETCH(qint64, dropped);
    QFETCH(qint64, skipped);
    QFETCH(QString, recording);
    QFETCH(QString, tail);
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    const QString text = VyxPublishPipeline::statusText(12500, 250000, 25, 1536, dropped, skipped, recording);
    QLocale::setDefault(previous);
    QCOMPARE(text, QStringLiteral("  A: 100 kbps  V: 2000 kbps  fps: 25  send: 1 KB  ") + tail);
}

// The line the main window shows takes the drops from the engine's counter.
void tst_PublishPipeline::statusLineCountsTheBroadcastsDrops()
{
    VyxPublishPipeline pipeline;
    VyxContext::instance()->framesDroppedForNetwork = 7;
    const QString line = pipeline.statusLine(12500, 250000, 25, 1536);
    VyxContext::instance()->framesDroppedForNetwork = 0;
    QVERIFY2(line.endsWith(QStringLiteral("dropped: 7  ")), qPrintable(line));
}

QTEST_MAIN(tst_PublishPipeline)
#include "tst_PublishPipeline.moc"
