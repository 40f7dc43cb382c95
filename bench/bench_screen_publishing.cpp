// The capturer's screen publishing against ffmpeg doing the same job, alternating
// in one run: a screen area (1280x720, then 1920x1080) with something moving on
// it, at 25 frames a second, plus the microphone (the private audio server), H.264
// at 800 kbit/s with the same x264 settings on both sides (veryfast, zerolatency,
// main, ABR with a VBV of 3.6 times the bitrate, a key frame every 2 s) and AAC,
// published to a local nginx that records what it receives.
//
// Our side runs as a child process of this program (--capturer): the screen
// source, the four scenes' compositions (one shown with the screen area, three
// empty that only feed their thumbnails), a thumbnail reader ten times a second
// and the program's publishing pipeline, as the capturer runs them without its
// window. ffmpeg's side is x11grab + pulse into libx264 + aac. For each side it
// prints the CPU seconds per stream second and the peak resident memory (both
// from the child's own accounting) and the video frames nginx recorded, and the
// ratio of the two sides. Needs the headless session (scripts/bench.sh).
// OSTRO_BENCH_SECONDS sets the length of each run (60 by default).

#include "MOption.h"
#include "NginxRtmpServer.h"
#include "ScreenBenchSettings.h"
#include "TestEnvironment.h"
#include "VyxImageProcessThread.h"
#include "VyxLog.h"
#include "VyxMainWindowHolder.h"
#include "VyxPublishPipeline.h"
#include "VyxShownScene.h"
#include "VyxWindowsCaptureSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

extern char **environ;

namespace {
using namespace ScreenBenchSettings;
const int kSceneCount = 4;
// The thumbnail tick of the scene page.
const int kThumbnailIntervalMs = 100;
// The capturer's child gets this long beyond its run to stop and exit.
const int kStopGraceSeconds = 20;
const QSize kSizes[] = {QSize(1280, 720), QSize(1920, 1080)};

// An override-redirect window crossing the grabbed area, so every frame has motion.
class MovingWindow
{
public:
    explicit MovingWindow(const QSize &area)
        : m_area(area)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t values[] = {0x00D04010u, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 100, 240, 180, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    ~MovingWindow()
    {
        xcb_destroy_window(m_connection, m_window);
        xcb_disconnect(m_connection);
    }
    void step()
    {
        m_x = (m_x + 9) % (m_area.width() - 240);
        const uint32_t position[] = {uint32_t(m_x), uint32_t(100 + (m_x / 3) % (m_area.height() - 280))};
        xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
        xcb_flush(m_connection);
    }

private:
    QSize m_area;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    int m_x = 0;
};

// The scene page as far as the engine sees it: scene 0 is shown.
class Scenes : public VyxShownScene
{
public:
    explicit Scenes(VyxImageProcessThread *shown) : m_shown(shown) {}
    VyxImageProcessThread *currentProcessThread() override { return m_shown; }

private:
    VyxImageProcessThread *m_shown;
};

class ErrorCounter : public QObject
{
    Q_OBJECT

public:
    int errors = 0;

public slots:
    void errorInfo(const QString &text)
    {
        ++errors;
        std::fprintf(stderr, "error report: %s\n", qPrintable(text));
    }
};

void writeSettings(const QSize &size)
{
    MOption *options = MOption::instance();
    options->setOption(size, QStringLiteral("res"), QStringLiteral("encoder"));
    options->setOption(kFps, QStringLiteral("fps"), QStringLiteral("encoder"));
    options->setOption(kBitrateKbps, QStringLiteral("bitrate"), QStringLiteral("encoder"));
    options->setOption(kKeyFrameSeconds, QStringLiteral("KeyFrameInterval"), QStringLiteral("x264"));
    options->setOption(QStringLiteral("AAC"), QStringLiteral("format"), QStringLiteral("audio"));
    options->setOption(44100, QStringLiteral("sample_rate"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("Stereo"), QStringLiteral("channels"), QStringLiteral("audio"));
    options->setOption(kAudioBitrateKbps, QStringLiteral("bitrate"), QStringLiteral("audio"));
    options->setOption(-1, QStringLiteral("dev_id"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("false"), QStringLiteral("save_enabled"), QStringLiteral("Video_Save"));
}

// Our side, in the child: publishes the screen area for the given seconds.
int runCapturer(const QSize &size, int seconds, const QString &url)
{
    VyxLog::instance()->setLevel(VyxLog::Warn);
    writeSettings(size);
    ErrorCounter window;
    setMainWindowObject(&window);

    VyxWindowsCaptureSource screen;
    screen.setCaptureRect(0, 0, 0, size.width(), size.height());
    screen.setCaptureInterval(1000 / kFps);
    screen.startThread();
    std::vector<std::unique_ptr<VyxImageProcessThread>> compositions;
    for (int i = 0; i < kSceneCount; ++i) {
        compositions.emplace_back(new VyxImageProcessThread);
        compositions.back()->setResolution(size.width(), size.height());
        compositions.back()->setInterval(1000 / kFps);
        compositions.back()->setShown(i == 0);
        compositions.back()->startThread();
    }
    compositions.front()->updateSources({VyxSourceItem{&screen, QRect(QPoint(0, 0), size)}});
    Scenes scenes(compositions.front().get());
    setSceneWidget(&scenes);

    VyxPublishPipeline pipeline;
    if (!pipeline.start(url)) {
        std::fprintf(stderr, "the pipeline did not start\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    std::array<QImage, kSceneCount> thumbnails;
    while (clock.elapsed() < qint64(seconds) * 1000 && window.errors == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kThumbnailIntervalMs);
        for (int i = 0; i < kSceneCount; ++i)
            thumbnails[size_t(i)] = compositions[size_t(i)]->latestFrame();
        QThread::msleep(kThumbnailIntervalMs);
    }
    pipeline.stop();
    setSceneWidget(nullptr);
    for (auto &composition : compositions) {
        composition->stop();
        composition->wait();
    }
    screen.stop();
    screen.wait();
    setMainWindowObject(nullptr);
    return window.errors == 0 ? 0 : 1;
}

struct RunResult
{
    bool ok = false;
    double cpuPerStreamSecond = 0.0;
    long peakRssKb = 0;
    int videoFrames = 0;
};

// Starts a program and, while it runs, moves the window on the screen; its CPU
// time and peak memory come from the kernel's accounting of the child.
RunResult runChild(const QStringList &command, const QSize &size, int seconds)
{
    std::vector<QByteArray> arguments;
    for (const QString &argument : command)
        arguments.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    RunResult result;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return result;
    MovingWindow mover(size);
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    rusage usage {};
    while (true) {
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid)
            break;
        if (clock.elapsed() > qint64(seconds + kStopGraceSeconds) * 1000) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            return result;
        }
        mover.step();
        QThread::msleep(1000 / kFps);
    }
    const double cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
        + usage.ru_stime.tv_usec / 1e6;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.cpuPerStreamSecond = cpuSeconds / seconds;
    result.peakRssKb = usage.ru_maxrss;
    return result;
}

int recordedVideoFrames(const NginxRtmpServer &nginx, const QString &stream)
{
    for (const QString &path : nginx.recordings()) {
        if (!QFileInfo(path).fileName().startsWith(stream + QLatin1Char('-')))
            continue;
        const TestEnvironment::ProcessResult probe = TestEnvironment::run(
            TestEnvironment::findTool(QStringLiteral("ffprobe")),
            {"-v", "error", "-select_streams", "v", "-count_packets", "-show_entries", "stream=nb_read_packets",
             "-of", "csv=p=0", path});
        return probe.standardOutput.trimmed().toInt();
    }
    return 0;
}

QStringList ffmpegCommand(const QSize &size, int seconds, const QString &url)
{
    return QStringList{TestEnvironment::findTool(QStringLiteral("ffmpeg")), "-nostdin", "-loglevel", "error",
                       "-f", "x11grab", "-framerate", QString::number(kFps),
                       "-video_size", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                       "-i", qEnvironmentVariable("DISPLAY") + "+0,0",
                       "-f", "pulse", "-i", "default",
                       "-t", QString::number(seconds)}
        + ffmpegEncoding(url);
}

void printSide(const char *side, const RunResult &run, int seconds)
{
    std::printf("  %-8s %s %.3f CPU s per stream s, peak RSS %ld MB, %d video frames at nginx (%d expected)\n",
                side, run.ok ? "" : "(failed)", run.cpuPerStreamSecond, run.peakRssKb / 1024, run.videoFrames,
                seconds * kFps);
}
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    TestEnvironment::prepareProcess();
    const QStringList arguments = application.arguments();
    if (arguments.size() == 6 && arguments.at(1) == QLatin1String("--capturer"))
        return runCapturer(QSize(arguments.at(2).toInt(), arguments.at(3).toInt()), arguments.at(4).toInt(),
                           arguments.at(5));
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("OSTRO_TEST_AUDIO_SERVER")) {
        std::printf("skipped: needs the headless session (scripts/bench.sh)\n");
        return 0;
    }
    const int seconds = qEnvironmentVariableIsSet("OSTRO_BENCH_SECONDS")
        ? qEnvironmentVariableIntValue("OSTRO_BENCH_SECONDS")
        : kDefaultRunSeconds;
    NginxRtmpServer nginx;
    if (!nginx.start()) {
        std::fprintf(stderr, "nginx: %s\n", qPrintable(nginx.error()));
        return 1;
    }
    int failures = 0;
    for (const QSize &size : kSizes) {
        const QString label = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        const QString oursStream = "ours-" + label;
        const QString ffmpegStream = "ffmpeg-" + label;
        RunResult ours = runChild({QCoreApplication::applicationFilePath(), "--capturer",
                                   QString::number(size.width()), QString::number(size.height()),
                                   QString::number(seconds), nginx.rtmpUrl(oursStream)},
                                  size, seconds);
        RunResult ffmpeg = runChild(ffmpegCommand(size, seconds, nginx.rtmpUrl(ffmpegStream)), size, seconds);
        QThread::msleep(500);  // nginx closes the recordings
        ours.videoFrames = recordedVideoFrames(nginx, oursStream);
        ffmpeg.videoFrames = recordedVideoFrames(nginx, ffmpegStream);
        std::printf("screen area %s at %d fps + microphone, H.264 %d kbit/s + AAC, %d s each:\n", qPrintable(label),
                    kFps, kBitrateKbps, seconds);
        printSide("ostro", ours, seconds);
        printSide("ffmpeg", ffmpeg, seconds);
        if (ffmpeg.cpuPerStreamSecond > 0.0)
            std::printf("  ratio ostro / ffmpeg: CPU %.2f, peak RSS %.2f\n",
                        ours.cpuPerStreamSecond / ffmpeg.cpuPerStreamSecond,
                        double(ours.peakRssKb) / double(qMax(ffmpeg.peakRssKb, 1L)));
        std::fflush(stdout);
        failures += (ours.ok ? 0 : 1) + (ffmpeg.ok ? 0 : 1);
    }
    nginx.stop();
    return failures == 0 ? 0 : 1;
}

#include "bench_screen_publishing.moc"
