// The whole publishing pipeline at 1280x720 and 1920x1080, 30 frames a second,
// 1500 kbit/s, for 60 s of stream in three alternating rounds of 20 s (the
// machine's speed drifts by a fifth between minutes), against ffmpeg encoding the same raw RGB frames
// with the same x264 settings (veryfast, zerolatency, main, same bitrate and VBV,
// same key-frame interval) to the same local nginx, and against the floor: x264
// alone (through ffmpeg) fed the same frames already in I420. Prints CPU seconds
// per stream second for each and the ratios. Needs the headless session (audio
// server) and nginx.
//
// Our side is everything a live start runs: a composition thread drawing a
// synthetic scene, image capture, RGB to I420, x264, the audio capture (microphone
// of the private audio server, AAC) and the publishing thread. ffmpeg's side is
// video only, so the audio path's share is printed separately.

#include "EnginePipeline.h"
#include "MOption.h"
#include "NginxRtmpServer.h"
#include "TestEnvironment.h"
#include "VyxFrameConverter.h"
#include "VyxImage.h"
#include "VyxImageProcessThread.h"
#include "VyxShownScene.h"
#include "VyxSourceAbstract.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

extern char **environ;

namespace {
const QSize kSizes[] = {QSize(1280, 720), QSize(1920, 1080)};
int g_width = 1280;  // the size being measured
int g_height = 720;
const int kFps = 30;
const int kBitrateKbps = 1500;
const int kKeyFrameSeconds = 2;
const int kRounds = 3;
const int kRoundSeconds = 20;
const int kStreamSeconds = kRounds * kRoundSeconds;
// One second of distinct frames, looped: enough motion for a realistic encode
// while the raw files for ffmpeg stay small (187 MB of RGB at 1080p).
const int kLoopFrames = kFps;

double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double processCpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A scene that changes everywhere a little and somewhere a lot: a fixed textured
// background (like a slide), a band that scrolls and a noisy block that moves.
QImage syntheticRgbFrame(int index)
{
    QImage image(g_width, g_height, QImage::Format_RGB888);
    uint32_t noise = 12345u + uint32_t(index) * 7919u;
    const int blockX = (index * 17) % (g_width - 256);
    const int blockY = 200 + (index * 5) % 200;
    for (int y = 0; y < g_height; ++y) {
        uint8_t *row = image.scanLine(y);
        for (int x = 0; x < g_width; ++x) {
            uint8_t *p = row + x * 3;
            const bool text = ((x / 6 + y / 11) % 7 == 0) && (y % 40 < 30);
            p[0] = text ? 30 : uint8_t(200 + (x * 31 / g_width));
            p[1] = text ? 30 : uint8_t(210 + (y * 31 / g_height));
            p[2] = text ? 60 : 230;
            if (y >= 600 && y < 660) {  // the scrolling band
                const int u = (x + index * 9) % g_width;
                p[0] = uint8_t(u * 255 / g_width);
                p[1] = uint8_t(255 - p[0]);
                p[2] = uint8_t((u / 32) % 2 ? 240 : 20);
            }
            if (x >= blockX && x < blockX + 256 && y >= blockY && y < blockY + 160) {
                noise = noise * 1664525u + 1013904223u;
                p[0] = uint8_t(noise >> 24);
                p[1] = uint8_t(noise >> 16);
                p[2] = uint8_t(noise >> 8);
            }
        }
    }
    return image;
}

class SyntheticSource : public VyxSourceAbstract
{
public:
    explicit SyntheticSource(const std::vector<QImage> &frames) : m_frames(frames) { m_clock.start(); }
    QImage latestImage() override
    {
        const qint64 index = m_clock.elapsed() * kFps / 1000;
        return m_frames[size_t(index % qint64(m_frames.size()))];
    }

private:
    const std::vector<QImage> &m_frames;
    QElapsedTimer m_clock;
};

class ScenePage : public VyxShownScene
{
public:
    explicit ScenePage(VyxImageProcessThread *thread) : m_thread(thread) {}
    VyxImageProcessThread *currentProcessThread() override { return m_thread; }

private:
    VyxImageProcessThread *m_thread;
};

// CPU seconds of this process's threads, by thread name.
QMap<QString, double> cpuByThreadName()
{
    QMap<QString, double> result;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('(');
        const int close = line.lastIndexOf(')');
        const QString name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 12)
            result[name] += (fields[11].toDouble() + fields[12].toDouble()) / ticks;
    }
    return result;
}

void writeSettings()
{
    MOption *options = MOption::instance();
    options->setOption(QSize(g_width, g_height), QStringLiteral("res"), QStringLiteral("encoder"));
    options->setOption(kFps, QStringLiteral("fps"), QStringLiteral("encoder"));
    options->setOption(kBitrateKbps, QStringLiteral("bitrate"), QStringLiteral("encoder"));
    options->setOption(kKeyFrameSeconds, QStringLiteral("KeyFrameInterval"), QStringLiteral("x264"));
    options->setOption(QStringLiteral("AAC"), QStringLiteral("format"), QStringLiteral("audio"));
    options->setOption(44100, QStringLiteral("sample_rate"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("Stereo"), QStringLiteral("channels"), QStringLiteral("audio"));
    options->setOption(96, QStringLiteral("bitrate"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("false"), QStringLiteral("save_enabled"), QStringLiteral("Video_Save"));
}

// Runs our pipeline for one round; returns CPU seconds spent meanwhile and adds
// each thread's share to *byThread.
double runOurs(const std::vector<QImage> &frames, const QString &url, QMap<QString, double> *byThread, bool *ok)
{
    SyntheticSource source(frames);
    VyxImageProcessThread composer;
    composer.setResolution(g_width, g_height);
    composer.setInterval(1000 / kFps);
    composer.updateSources({VyxSourceItem{&source, QRect(0, 0, g_width, g_height)}});
    composer.startThread();
    ScenePage page(&composer);
    setSceneWidget(&page);

    const QMap<QString, double> threadsBefore = cpuByThreadName();
    const double cpuBefore = processCpuSeconds();
    EnginePipeline pipeline;
    QString why;
    *ok = pipeline.start(url, &why);
    if (!*ok) {
        std::fprintf(stderr, "pipeline did not start: %s\n", qPrintable(why));
        return 0;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kRoundSeconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(50);
    }
    const QMap<QString, double> threadsAfter = cpuByThreadName();
    pipeline.stop();
    const double cpu = processCpuSeconds() - cpuBefore;
    setSceneWidget(nullptr);
    composer.stop();
    composer.wait();

    for (auto it = threadsAfter.begin(); it != threadsAfter.end(); ++it)
        (*byThread)[it.key()] += it.value() - threadsBefore.value(it.key());
    return cpu;
}

bool writeRawFrames(const std::vector<QImage> &frames, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QImage &frame : frames) {
        for (int y = 0; y < frame.height(); ++y)  // rgb24 rows, no padding
            file.write(reinterpret_cast<const char *>(frame.constScanLine(y)), g_width * 3);
    }
    return true;
}

// The same frames as x264 takes them: planar I420.
bool writeI420Frames(const std::vector<QImage> &frames, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QImage &frame : frames) {
        VyxImage planes;
        if (!VyxFrameConverter::toI420(frame, frame.size(), &planes))
            return false;
        file.write(reinterpret_cast<const char *>(planes.data), planes.dataSize);
    }
    return true;
}

// Runs ffmpeg to its end; returns its CPU seconds (user + system).
double runFfmpeg(const QString &rawPath, const QString &pixelFormat, const QString &url, bool *ok)
{
    const QString vbv = QStringLiteral("%1k").arg(int(kBitrateKbps * 3.6));
    const QStringList arguments = {
        QStringLiteral("ffmpeg"), QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
        QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-re"),
        QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
        QStringLiteral("-pix_fmt"), pixelFormat, QStringLiteral("-video_size"),
        QStringLiteral("%1x%2").arg(g_width).arg(g_height), QStringLiteral("-framerate"), QString::number(kFps),
        QStringLiteral("-i"), rawPath, QStringLiteral("-t"), QString::number(kRoundSeconds),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
        QStringLiteral("-tune"), QStringLiteral("zerolatency"), QStringLiteral("-profile:v"), QStringLiteral("main"),
        QStringLiteral("-b:v"), QStringLiteral("%1k").arg(kBitrateKbps), QStringLiteral("-maxrate"), vbv,
        QStringLiteral("-bufsize"), vbv, QStringLiteral("-g"), QString::number(kFps * kKeyFrameSeconds),
        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("flv"), url};
    std::vector<QByteArray> storage;
    std::vector<char *> argv;
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray program = TestEnvironment::findTool(QStringLiteral("ffmpeg")).toLocal8Bit();
    pid_t pid = 0;
    if (program.isEmpty() || posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), environ) != 0) {
        *ok = false;
        return 0;
    }
    int status = 0;
    rusage usage;
    wait4(pid, &status, 0, &usage);
    *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One size: ours, ffmpeg fed RGB, x264 alone fed I420, one after the other.
bool measureSize(NginxRtmpServer &nginx, const QSize &size)
{
    g_width = size.width();
    g_height = size.height();
    writeSettings();
    std::vector<QImage> frames;
    for (int i = 0; i < kLoopFrames; ++i)
        frames.push_back(syntheticRgbFrame(i));
    QTemporaryDir workDir;
    const QString rgbPath = workDir.filePath(QStringLiteral("frames.rgb"));
    const QString i420Path = workDir.filePath(QStringLiteral("frames.yuv"));
    if (!writeRawFrames(frames, rgbPath) || !writeI420Frames(frames, i420Path)) {
        std::fprintf(stderr, "cannot write the raw frames into %s\n", qPrintable(workDir.path()));
        return false;
    }
    // What a camera or a screen grab hands the composition: 32-bit pictures.
    for (QImage &frame : frames)
        frame = VyxFrameConverter::toRgb32(frame);
    const QString label = QStringLiteral("%1x%2").arg(g_width).arg(g_height);
    std::printf("Pipeline %s, %d fps, %d kbit/s, key frame every %d s, %d s of stream per side in %d rounds\n",
                qPrintable(label), kFps, kBitrateKbps, kKeyFrameSeconds, kStreamSeconds, kRounds);
    double oursCpu = 0;
    double ffmpegCpu = 0;
    double floorCpu = 0;
    QMap<QString, double> byThread;
    for (int round = 1; round <= kRounds; ++round) {
        const QString stream = QStringLiteral("%1-%2").arg(label).arg(round);
        bool oursOk = false;
        oursCpu += runOurs(frames, nginx.rtmpUrl("ours-" + stream), &byThread, &oursOk);
        bool ffmpegOk = false;
        ffmpegCpu += runFfmpeg(rgbPath, QStringLiteral("rgb24"), nginx.rtmpUrl("ffmpeg-" + stream), &ffmpegOk);
        bool floorOk = false;
        floorCpu += runFfmpeg(i420Path, QStringLiteral("yuv420p"), nginx.rtmpUrl("x264-" + stream), &floorOk);
        if (!oursOk || !ffmpegOk || !floorOk) {
            std::fprintf(stderr, "a run failed (ours %d, ffmpeg %d, x264 alone %d)\n", int(oursOk), int(ffmpegOk),
                         int(floorOk));
            return false;
        }
    }
    std::printf("  our threads (CPU s over the rounds; x264's workers carry the program's name):\n");
    for (auto it = byThread.begin(); it != byThread.end(); ++it) {
        if (it.value() >= 0.05)
            std::printf("    %-22s %7.2f\n", qPrintable(it.key()), it.value());
    }
    const double oursPerSecond = oursCpu / kStreamSeconds;
    const double ffmpegPerSecond = ffmpegCpu / kStreamSeconds;
    const double floorPerSecond = floorCpu / kStreamSeconds;
    std::printf("  ours:   %.2f CPU s for %d s of stream = %.3f CPU s per stream s (audio capture and AAC included)\n",
                oursCpu, kStreamSeconds, oursPerSecond);
    std::printf("  ffmpeg fed RGB:     %.3f CPU s per stream s (video only)\n", ffmpegPerSecond);
    std::printf("  x264 alone fed I420: %.3f CPU s per stream s (video only; the floor)\n", floorPerSecond);
    std::printf("  ratio ours / ffmpeg: %.2f, ours / x264 alone: %.2f\n", oursPerSecond / ffmpegPerSecond,
                oursPerSecond / floorPerSecond);
    std::fflush(stdout);
    return true;
}
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    TestEnvironment::prepareProcess();
    if (qEnvironmentVariableIsEmpty("OSTRO_TEST_AUDIO_SERVER")) {
        std::fprintf(stderr, "bench_pipeline needs the headless session's audio server (run scripts/bench.sh)\n");
        return 1;
    }
    NginxRtmpServer::Options options;
    options.record = false;
    NginxRtmpServer nginx(options);
    if (!nginx.start()) {
        std::fprintf(stderr, "nginx: %s\n", qPrintable(nginx.error()));
        return 1;
    }
    bool ok = true;
    for (const QSize &size : kSizes)
        ok = measureSize(nginx, size) && ok;
    nginx.stop();
    return ok ? 0 : 1;
}
