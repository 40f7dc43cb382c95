// The capturer's publishing as the program runs it, without its window: a 1280x720
// screen-area source grabbing the X server's screen (something moving on it), the
// scene's composition thread, and the program's publishing pipeline (encoder, audio
// capture of the private audio server, AAC, publishing to a local nginx) at 25
// frames a second. Prints the CPU seconds per stream second over the first 60 s and
// the resident memory at 1 minute and at the end of a longer run (10 minutes, or
// OSTRO_BENCH_MINUTES), to be read next to bench_pipeline's engine-only figures
// (synthetic scene, no screen grab). Needs the headless session and nginx.

#include "MOption.h"
#include "NginxRtmpServer.h"
#include "TestEnvironment.h"
#include "VyxImageProcessThread.h"
#include "VyxMainWindowHolder.h"
#include "VyxPublishPipeline.h"
#include "VyxShownScene.h"
#include "VyxWindowsCaptureSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sys/resource.h>
#include <xcb/xcb.h>

#include <cstdio>

namespace {
const int kWidth = 1280;
const int kHeight = 720;
const int kFps = 25;
const int kBitrateKbps = 1500;
const int kCpuWindowSeconds = 60;
const int kDefaultLongRunMinutes = 10;
// Event-loop slice of the main thread: the publishing thread's statistics tick and
// queued error reports run in it.
const int kEventSliceMs = 100;

double processCpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// An override-redirect window crossing the grabbed area, so every frame has motion.
class MovingWindow
{
public:
    MovingWindow()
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
        m_x = (m_x + 9) % (kWidth - 240);
        const uint32_t position[] = {uint32_t(m_x), uint32_t(100 + (m_x / 3) % 400)};
        xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    int m_x = 0;
};

class Scene : public VyxShownScene
{
public:
    explicit Scene(VyxImageProcessThread *thread) : m_thread(thread) {}
    VyxImageProcessThread *currentProcessThread() override { return m_thread; }

private:
    VyxImageProcessThread *m_thread;
};

// Counts error reports; the benchmark stops at the first one.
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

void writeSettings()
{
    MOption *options = MOption::instance();
    options->setOption(QSize(kWidth, kHeight), QStringLiteral("res"), QStringLiteral("encoder"));
    options->setOption(kFps, QStringLiteral("fps"), QStringLiteral("encoder"));
    options->setOption(kBitrateKbps, QStringLiteral("bitrate"), QStringLiteral("encoder"));
    options->setOption(2, QStringLiteral("KeyFrameInterval"), QStringLiteral("x264"));
    options->setOption(QStringLiteral("AAC"), QStringLiteral("format"), QStringLiteral("audio"));
    options->setOption(44100, QStringLiteral("sample_rate"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("Stereo"), QStringLiteral("channels"), QStringLiteral("audio"));
    options->setOption(96, QStringLiteral("bitrate"), QStringLiteral("audio"));
    options->setOption(-1, QStringLiteral("dev_id"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("false"), QStringLiteral("save_enabled"), QStringLiteral("Video_Save"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    TestEnvironment::prepareProcess();
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("OSTRO_TEST_AUDIO_SERVER")) {
        std::printf("skipped: needs the headless session (scripts/bench.sh)\n");
        return 0;
    }
    const int longRunMinutes = qEnvironmentVariableIsSet("OSTRO_BENCH_MINUTES")
                                   ? qEnvironmentVariableIntValue("OSTRO_BENCH_MINUTES")
                                   : kDefaultLongRunMinutes;
    writeSettings();
    ErrorCounter window;
    setMainWindowObject(&window);
    NginxRtmpServer::Options liveOnly;
    liveOnly.record = false;
    NginxRtmpServer nginx(liveOnly);
    if (!nginx.start()) {
        std::fprintf(stderr, "nginx: %s\n", qPrintable(nginx.error()));
        return 1;
    }

    MovingWindow mover;
    VyxWindowsCaptureSource screen;
    screen.setCaptureRect(0, 0, 0, kWidth, kHeight);
    screen.setCaptureInterval(1000 / kFps);
    screen.startThread();
    VyxImageProcessThread composer;
    composer.setResolution(kWidth, kHeight);
    composer.setInterval(1000 / kFps);
    composer.updateSources({VyxSourceItem{&screen, QRect(0, 0, kWidth - 1, kHeight - 1)}});
    composer.startThread();
    Scene scene(&composer);
    setSceneWidget(&scene);
    QThread::msleep(300);

    const double cpuBefore = processCpuSeconds();
    VyxPublishPipeline pipeline;
    if (!pipeline.start(nginx.rtmpUrl(QStringLiteral("bench")))) {
        std::fprintf(stderr, "the pipeline did not start\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    double cpuPerStreamSecond = -1;
    long rssAtOneMinuteKb = -1;
    qint64 nextMoveMs = 0;
    while (clock.elapsed() < qint64(qMax(longRunMinutes, 1)) * 60000 && window.errors == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kEventSliceMs);
        if (clock.elapsed() >= nextMoveMs) {
            mover.step();
            nextMoveMs = clock.elapsed() + 1000 / kFps;
        }
        QThread::msleep(1000 / kFps / 2);
        if (cpuPerStreamSecond < 0 && clock.elapsed() >= kCpuWindowSeconds * 1000) {
            cpuPerStreamSecond = (processCpuSeconds() - cpuBefore) / (clock.elapsed() / 1000.0);
            rssAtOneMinuteKb = residentKilobytes();
            std::printf("screen area 1280x720 at %d fps, first %d s: %.3f CPU s per stream s, RSS %ld MB\n", kFps,
                        kCpuWindowSeconds, cpuPerStreamSecond, rssAtOneMinuteKb / 1024);
            std::fflush(stdout);
        }
    }
    const long rssAtEndKb = residentKilobytes();
    const double runMinutes = clock.elapsed() / 60000.0;
    pipeline.stop();
    setSceneWidget(nullptr);
    composer.stop();
    composer.wait();
    screen.stop();
    screen.wait();
    nginx.stop();
    setMainWindowObject(nullptr);

    std::printf("resident memory: %ld MB at 1 min, %ld MB at %.1f min\n", rssAtOneMinuteKb / 1024, rssAtEndKb / 1024,
                runMinutes);
    std::printf("compare with bench_pipeline (engine only, synthetic scene, no screen grab)\n");
    return window.errors == 0 ? 0 : 1;
}

#include "bench_screen_publishing.moc"
