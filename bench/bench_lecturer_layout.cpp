// The real capturer, driven as a lecturer drives it, against ffmpeg doing the same
// job, alternating in one run.
//
// Our side: the built `ostro` (a copy of the program folder, with this benchmark's
// settings: 1280x720 at 25 frames a second, H.264 at 800 kbit/s, AAC), started
// logged in against the demo web service, and then only real pointer events through
// the X server (xdotool): the add-screen button; the screen-area frame dragged by
// its title strip onto the area and by its bottom-right corner to the area's size,
// as a hand places it (1269x714 and 1276x718, then the output's exact 1280x720);
// its start button; the main window brought back; the scene item's bottom-right
// corner dragged onto the preview's visible bottom-right corner; start; the room
// chooser's OK. ffmpeg's side: x11grab of 1280x720 at the same place + pulse, into
// libx264 with the same settings (veryfast, zerolatency, main, ABR with a VBV of
// 3.6 times the bitrate, a key frame every 2 s) and AAC. Both publish to a local
// nginx that records, while a window moves inside the area.
//
// For each run, once the stream reaches nginx and has settled: CPU seconds per
// stream second (from /proc over the measured span), the peak resident memory
// (VmHWM), the frames nginx recorded, and for ours the threads that used the most.
// Each case runs ours and ffmpeg in alternating order, for OSTRO_BENCH_ROUNDS
// rounds (2); the summary gives each case's means and ratios. The runs happen on a
// private X server of 2560x1440 (so the capturer's window lies beside the area, not
// in it) started by this program inside the headless session (scripts/bench.sh).
// OSTRO_BENCH_SECONDS: length of each measured span (60). OSTRO_BENCH_CASES: a
// comma-separated list of area sizes to run, e.g. "1269x714,1280x720" (all).
// OSTRO_BENCH_SHOTS: a folder for screenshots of the placed layout (none).

#include "NginxRtmpServer.h"
#include "ScreenBenchSettings.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <signal.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using namespace ScreenBenchSettings;
const int kDefaultRounds = 2;
const QSize kOutputSize(1280, 720);
// The area sizes a hand gives the frame, then the output's own.
const QSize kCases[] = {QSize(1269, 714), QSize(1276, 718), QSize(1280, 720)};
// The private screen: the area at the top left, the capturer's window beside it.
const char kScreenGeometry[] = "2560x1440x24";
const QPoint kAreaOrigin(40, 60);
const QPoint kMainWindowPlace(1420, 700);
// Settling time after the stream reaches nginx, before the span is measured.
const int kSettleMs = 3000;
const int kStartTimeoutMs = 30000;
const int kStopTimeoutMs = 20000;
// The pointer moves in this many steps per drag, this far apart, as a hand's does.
const int kDragSteps = 12;
const int kDragStepMs = 15;
// After a click or a drag the program gets this long to act on it.
const int kActMs = 700;
// A drag of the frame that missed its place (a busy machine) is done again.
const int kPlacingAttempts = 3;

// The demo web service's account and its free room.
const char kRoomId[] = "101";
const char kUserId[] = "13800000000";
const char kPassword[] = "demo1234";
const char kRoomStream[] = "demo-room-101";
// Window names (the delivered English catalogue).
const char kMainWindowName[] = "Live Publisher";
const char kFrameName[] = "Screen area";

// Where the controls sit. The main window has a fixed size; its start button and
// the room chooser's OK end their bottom rows; the add-screen button is the third
// of the source row. The frame's capture area is inset 4 left, right and below,
// under its red title strip, which is grabbed away from its text and buttons.
const QPoint kAddScreenFromTopLeft(478, 581);
const QPoint kStartFromBottomRight(94, 61);
const QPoint kRoomOkFromBottomRight(61, 26);
const QPoint kFrameTitleGrip(300, 8);
const int kFrameSideMargin = 4;
// The strip is red; its buttons have white borders at least this wide.
const QRgb kStripRed = qRgb(255, 0, 0);
const int kMinButtonWidth = 20;
// The preview's background, where no item lies.
const QRgb kPreviewBackground = qRgb(20, 20, 20);
// The item a screen area gets in the preview: (0, 0) to (639, 479); its
// bottom-right corner is grabbed a few pixels inside.
const QPoint kItemCornerGrip(636, 476);

// ---------------------------------------------------------------------------------
// The private X server with its window manager.
class PrivateDisplay
{
public:
    bool start()
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({"-displayfd", "1", "-screen", "0", kScreenGeometry, "-nolisten", "tcp"});
        m_server.start();
        if (!m_server.waitForStarted() || !m_server.waitForReadyRead(10000))
            return false;
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty())
            return false;
        qputenv("DISPLAY", ":" + number);
        m_windowManager.setProgram(QStringLiteral("openbox"));
        m_windowManager.setArguments({"--sm-disable"});
        m_windowManager.start();
        QThread::msleep(500);
        return m_windowManager.waitForStarted();
    }
    ~PrivateDisplay()
    {
        for (QProcess *process : {&m_windowManager, &m_server}) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }

private:
    QProcess m_server;
    QProcess m_windowManager;
};

// An override-redirect window crossing the inside of the area on a thread of its
// own, so every frame has motion; it keeps clear of the frame's strip and corner.
class MotionWindow
{
public:
    MotionWindow()
    {
        m_thread = std::thread([this] { run(); });
    }
    ~MotionWindow()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void run()
    {
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_window_t window = xcb_generate_id(connection);
        const uint32_t values[] = {0x00D04010u, 1};
        const QRect path(kAreaOrigin + QPoint(80, 80), QSize(kCases[0].width() - 400, kCases[0].height() - 360));
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(path.x()),
                          int16_t(path.y()), 240, 180, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection, window);
        xcb_flush(connection);
        int step = 0;
        while (!m_stop) {
            step += 9;
            const uint32_t position[] = {uint32_t(path.x() + step % path.width()),
                                         uint32_t(path.y() + (step / 3) % path.height())};
            xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
            xcb_flush(connection);
            QThread::msleep(1000 / kFps);
        }
        xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
    }

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// ---------------------------------------------------------------------------------
// The pointer and the windows, through xdotool, as a user's mouse.
TestEnvironment::ProcessResult xdotool(const QStringList &arguments)
{
    return TestEnvironment::run(QStringLiteral("xdotool"), arguments, 10000);
}

QStringList visibleWindows(const QStringList &terms)
{
    const auto result = xdotool(QStringList{"search", "--onlyvisible"} + terms);
    return QString::fromLatin1(result.standardOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString windowOf(qint64 pid, const char *name)
{
    const QStringList named = visibleWindows({"--name", QString::fromUtf8(name)});
    for (const QString &id : visibleWindows({"--pid", QString::number(pid)})) {
        if (named.contains(id))
            return id;
    }
    return QString();
}

QRect windowGeometry(const QString &id)
{
    const auto result = xdotool({"getwindowgeometry", "--shell", id});
    std::map<QByteArray, int> values;
    for (const QByteArray &line : result.standardOutput.split('\n')) {
        const int equals = line.indexOf('=');
        if (equals > 0)
            values[line.left(equals)] = line.mid(equals + 1).toInt();
    }
    return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
}

void pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Polls until found returns a non-empty text, at most timeoutMs.
template <typename Find>
QString waitFor(Find found, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QString value = found();
        if (!value.isEmpty())
            return value;
        pause(100);
    }
    return QString();
}

bool click(const QPoint &at)
{
    const bool ok = xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}).exitCode == 0;
    pause(kActMs);
    return ok;
}

// A press at from, the pointer moved in steps to to, a release there.
bool drag(const QPoint &from, const QPoint &to)
{
    bool ok = xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())}).exitCode == 0;
    pause(kDragStepMs * 4);
    ok = ok && xdotool({"mousedown", "1"}).exitCode == 0;
    for (int i = 1; ok && i <= kDragSteps; ++i) {
        const QPoint at = from + (to - from) * i / kDragSteps;
        ok = xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}).exitCode == 0;
        pause(kDragStepMs);
    }
    ok = ok && xdotool({"mouseup", "1"}).exitCode == 0;
    pause(kActMs);
    return ok;
}

// What the screen shows in rect.
QImage screenshot(const QRect &rect)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(rect.x()), int16_t(rect.y()),
                      uint16_t(rect.width()), uint16_t(rect.height()), ~0u),
        nullptr);
    QImage image;
    if (reply != nullptr && xcb_get_image_data_length(reply) >= rect.width() * rect.height() * 4)
        image = QImage(xcb_get_image_data(reply), rect.width(), rect.height(), rect.width() * 4,
                       QImage::Format_RGB32)
                    .copy();
    std::free(reply);
    xcb_disconnect(connection);
    return image;
}

// The part of the preview the window shows: where its background colour lies in an
// empty scene (screen coordinates).
QRect visiblePreview(const QRect &window)
{
    const QImage shot = screenshot(window);
    QRect found;
    for (int y = 0; y < shot.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if ((row[x] & 0xFFFFFFu) == (kPreviewBackground & 0xFFFFFFu))
                found |= QRect(x, y, 1, 1);
        }
    }
    return found.translated(window.topLeft());
}

void saveShot(const QRect &rect, const QString &name)
{
    const QString folder = qEnvironmentVariable("OSTRO_BENCH_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    screenshot(rect).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// What the frame's title strip shows: its height (the strip grows with the font)
// and the middle of its start button, second from the right (frame coordinates).
struct FrameStrip
{
    int height = 0;
    QPoint start;
};

FrameStrip readFrameStrip(const QRect &frame)
{
    FrameStrip strip;
    const QImage shot = screenshot(frame);
    if (shot.isNull())
        return strip;
    const int column = kFrameTitleGrip.x();
    int y = kFrameTitleGrip.y();
    while (y < shot.height() && (shot.pixel(column, y) & 0xFFFFFFu) == (kStripRed & 0xFFFFFFu))
        ++y;
    strip.height = y;
    // The buttons' bottom borders, white runs in the strip's third row from below.
    const int row = strip.height - 3;
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < shot.width(); ++x) {
        if ((shot.pixel(x, row) & 0xFFFFFFu) != 0xFFFFFFu)
            continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [](const auto &run) { return run.second - run.first + 1 < kMinButtonWidth; }),
               runs.end());
    if (runs.size() >= 2) {
        const auto &start = runs[runs.size() - 2];
        strip.start = QPoint((start.first + start.second) / 2, strip.height / 2);
    }
    return strip;
}

// ---------------------------------------------------------------------------------
// A process's CPU time and its threads', from /proc.
struct CpuSample
{
    double processSeconds = 0.0;
    std::map<QString, double> threadSeconds;  // by thread name, summed over same names
};

double ticksToSeconds(const QByteArray &stat, QString *name)
{
    // "pid (comm) state ..." with utime and stime the 14th and 15th fields.
    const int open = stat.indexOf('(');
    const int close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return 0.0;
    if (name != nullptr)
        *name = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return 0.0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CpuSample sampleCpu(qint64 pid)
{
    CpuSample sample;
    const QString base = QStringLiteral("/proc/%1").arg(pid);
    sample.processSeconds = ticksToSeconds(readFile(base + "/stat"), nullptr);
    for (const QString &task : QDir(base + "/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QString name;
        const double seconds = ticksToSeconds(readFile(base + "/task/" + task + "/stat"), &name);
        sample.threadSeconds[name] += seconds;
    }
    return sample;
}

long peakRssKb(qint64 pid)
{
    for (const QByteArray &line : readFile(QStringLiteral("/proc/%1/status").arg(pid)).split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

struct RunResult
{
    bool ok = false;
    QString why;
    double cpuPerStreamSecond = 0.0;
    long peakRssKb = 0;
    int videoFrames = 0;
    QString layout;  // what was placed, for the report
    std::vector<std::pair<QString, double>> threads;  // CPU s per s, most first
};

// The span measured once the stream flows: CPU per second and the peak memory.
void measure(qint64 pid, int seconds, RunResult *result)
{
    pause(kSettleMs);
    const CpuSample before = sampleCpu(pid);
    QElapsedTimer clock;
    clock.start();
    pause(seconds * 1000);
    const CpuSample after = sampleCpu(pid);
    const double span = clock.elapsed() / 1000.0;
    result->cpuPerStreamSecond = (after.processSeconds - before.processSeconds) / span;
    result->peakRssKb = peakRssKb(pid);
    for (const auto &thread : after.threadSeconds) {
        const auto earlier = before.threadSeconds.find(thread.first);
        const double used = thread.second - (earlier != before.threadSeconds.end() ? earlier->second : 0.0);
        result->threads.emplace_back(thread.first, used / span);
    }
    std::sort(result->threads.begin(), result->threads.end(),
              [](const auto &a, const auto &b) { return a.second > b.second; });
}

// ---------------------------------------------------------------------------------
// The services both sides publish to, and our program's folder.
class Stage
{
public:
    bool start(QString *why)
    {
        if (!m_nginx.start()) {
            *why = "nginx: " + m_nginx.error();
            return false;
        }
        if (!copyProgramFolder(why))
            return false;
        m_webApiFile = m_folder.path() + "/webapi.ini";
        const quint16 port = TestEnvironment::freeTcpPort();
        m_service.setProgram(m_folder.path() + "/ostro-demo-service");
        m_service.setArguments({"--port", QString::number(port), "--rtmp-port", QString::number(m_nginx.rtmpPort()),
                                "--settings", m_webApiFile, "--write-settings"});
        m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_service.start();
        if (!m_service.waitForStarted() || !m_service.waitForReadyRead(10000)) {
            *why = "the demo web service did not start";
            return false;
        }
        return true;
    }
    ~Stage()
    {
        m_service.terminate();
        m_service.waitForFinished(5000);
    }

    NginxRtmpServer &nginx() { return m_nginx; }
    QString program() const { return m_folder.path() + "/ostro"; }
    QString webApiFile() const { return m_webApiFile; }
    QString runtimeDir() const { return m_runtime.path(); }

private:
    bool copyProgramFolder(QString *why)
    {
        // The programs with the delivered files, never the lecturer's own beside them.
        if (!TestEnvironment::makeProgramFolder(m_folder.path(), why))
            return false;
        if (!QFile::exists(program())) {
            *why = "the capturer is not built";
            return false;
        }
        QSettings settings(m_folder.path() + "/setting.ini", QSettings::IniFormat);
        settings.setValue("language/qm", "en.qm");
        settings.setValue("encoder/res", kOutputSize);
        settings.setValue("encoder/fps", kFps);
        settings.setValue("encoder/bitrate", kBitrateKbps);
        settings.setValue("encoder/format", "H264");
        settings.setValue("x264/KeyFrameInterval", kKeyFrameSeconds);
        settings.setValue("audio/format", "AAC");
        settings.setValue("audio/sample_rate", 44100);
        settings.setValue("audio/channels", "Stereo");
        settings.setValue("audio/bitrate", kAudioBitrateKbps);
        settings.setValue("audio/dev_id", -1);
        settings.setValue("Video_Save/save_enabled", "false");
        settings.sync();
        QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return true;
    }

    NginxRtmpServer m_nginx;
    QTemporaryDir m_folder;
    QTemporaryDir m_runtime;
    QString m_webApiFile;
    QProcess m_service;
};

qint64 recordedBytes(const QString &path)
{
    return path.isEmpty() ? 0 : QFileInfo(path).size();
}

// The recording nginx started after the given ones.
QString newRecording(NginxRtmpServer &nginx, const QStringList &before)
{
    for (const QString &path : nginx.recordings()) {
        if (!before.contains(path))
            return path;
    }
    return QString();
}

int videoFramesIn(const QString &path)
{
    const auto probe = TestEnvironment::run(
        TestEnvironment::findTool("ffprobe"),
        {"-v", "error", "-select_streams", "v", "-count_packets", "-show_entries", "stream=nb_read_packets", "-of",
         "csv=p=0", path});
    return probe.standardOutput.trimmed().toInt();
}

bool waitForStream(NginxRtmpServer &nginx, const QStringList &before, QString *recording)
{
    *recording = waitFor([&] {
        const QString path = newRecording(nginx, before);
        return recordedBytes(path) > 0 ? path : QString();
    }, kStartTimeoutMs);
    return !recording->isEmpty();
}

void endProcess(QProcess &process, int signal)
{
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(process.processId()), signal);
    if (!process.waitForFinished(kStopTimeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// ---------------------------------------------------------------------------------
// Our side: the lecturer's path through the real window.
class Lecturer
{
public:
    Lecturer(Stage &stage, const QSize &area) : m_stage(stage), m_area(area) {}

    RunResult run(int seconds)
    {
        RunResult result;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("OSTRO_WEBAPI_INI", m_stage.webApiFile());
        environment.insert("XDG_RUNTIME_DIR", m_stage.runtimeDir());
        m_program.setProcessEnvironment(environment);
        m_program.setProgram(m_stage.program());
        m_program.setArguments({"-r", kRoomId, "-u", kUserId});
        m_program.setStandardOutputFile(QProcess::nullDevice());
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start();
        if (!m_program.waitForStarted()) {
            result.why = "the capturer did not start";
            return result;
        }
        m_program.write(QByteArray(kPassword) + "\n");
        m_program.closeWriteChannel();
        const QStringList before = m_stage.nginx().recordings();
        if (placeAndStart(&result)) {
            QString recording;
            if (waitForStream(m_stage.nginx(), before, &recording)) {
                measure(m_program.processId(), seconds, &result);
                result.ok = true;
            } else {
                result.why = "no stream reached nginx";
            }
            endProcess(m_program, SIGTERM);
            pause(500);
            result.videoFrames = videoFramesIn(recording);
        }
        endProcess(m_program, SIGTERM);
        return result;
    }

private:
    bool fail(RunResult *result, const QString &why)
    {
        result->why = why;
        return false;
    }

    bool placeAndStart(RunResult *result)
    {
        const qint64 pid = m_program.processId();
        const QString window = waitFor([&] { return windowOf(pid, kMainWindowName); }, kStartTimeoutMs);
        if (window.isEmpty())
            return fail(result, "the main window did not show");
        xdotool({"windowmove", "--sync", window, QString::number(kMainWindowPlace.x()),
                 QString::number(kMainWindowPlace.y())});
        pause(kActMs);
        const QRect frameOfWindow = windowGeometry(window);
        const QRect preview = visiblePreview(frameOfWindow);
        if (preview.width() < 200 || preview.height() < 100)
            return fail(result, "the preview was not found on the screen");

        click(frameOfWindow.topLeft() + kAddScreenFromTopLeft);
        const QString frame = waitFor([&] { return windowOf(pid, kFrameName); }, kStartTimeoutMs);
        if (frame.isEmpty())
            return fail(result, "the screen-area frame did not show");
        pause(kActMs);
        const FrameStrip strip = readFrameStrip(windowGeometry(frame));
        if (strip.height <= 0 || strip.start.isNull())
            return fail(result, "the frame's title strip was not found on the screen");
        if (!placeFrame(frame, strip.height))
            return fail(result, "the frame could not be placed");
        const QRect placed = windowGeometry(frame);
        click(placed.topLeft() + readFrameStrip(placed).start);

        // Back to the main window, to lay the scene out.
        xdotool({"windowactivate", "--sync", window});
        pause(kActMs);
        const QPoint corner(preview.right(), preview.bottom());
        if (!drag(preview.topLeft() + kItemCornerGrip, corner))
            return fail(result, "the drag failed");
        const QString name = QStringLiteral("layout-%1x%2").arg(m_area.width()).arg(m_area.height());
        saveShot(frameOfWindow, name);
        result->layout = QStringLiteral("area %1x%2 at (%3, %4), preview shows %5x%6, item dragged to (%7, %8)")
                             .arg(placed.width() - 2 * kFrameSideMargin)
                             .arg(placed.height() - strip.height - kFrameSideMargin)
                             .arg(placed.x() + kFrameSideMargin)
                             .arg(placed.y() + strip.height)
                             .arg(preview.width())
                             .arg(preview.height())
                             .arg(corner.x() - preview.x())
                             .arg(corner.y() - preview.y());

        click(frameOfWindow.bottomRight() - kStartFromBottomRight + QPoint(1, 1));
        const QString chooser = waitFor([&] {
            for (const QString &id : visibleWindows({"--pid", QString::number(pid)})) {
                if (id != window && id != frame)
                    return id;
            }
            return QString();
        }, kStartTimeoutMs);
        if (chooser.isEmpty())
            return fail(result, "the room chooser did not show");
        pause(1000);  // its room list arrives
        click(windowGeometry(chooser).bottomRight() - kRoomOkFromBottomRight + QPoint(1, 1));
        return true;
    }

    // The frame dragged by its title strip so that its capture area starts at the
    // area's origin, then by its bottom-right corner to the area's size; as a hand
    // does, once more when it did not land where it should.
    bool placeFrame(const QString &frame, int stripHeight)
    {
        const QPoint frameOrigin = kAreaOrigin - QPoint(kFrameSideMargin, stripHeight);
        const QPoint wanted = frameOrigin
            + QPoint(m_area.width() + 2 * kFrameSideMargin - 1, m_area.height() + stripHeight + kFrameSideMargin - 1);
        for (int attempt = 0; attempt < kPlacingAttempts; ++attempt) {
            const QRect start = windowGeometry(frame);
            if (start.topLeft() != frameOrigin && !drag(start.topLeft() + kFrameTitleGrip, frameOrigin + kFrameTitleGrip))
                continue;
            const QRect moved = windowGeometry(frame);
            if (moved.bottomRight() != wanted && !drag(moved.bottomRight(), wanted))
                continue;
            const QRect placed = windowGeometry(frame);
            if (placed.topLeft() == frameOrigin && placed.bottomRight() == wanted)
                return true;
        }
        return false;
    }

    Stage &m_stage;
    QSize m_area;
    QProcess m_program;
};

// ffmpeg's side: the output's size grabbed at the same place.
RunResult runFfmpeg(Stage &stage, int seconds, int index)
{
    RunResult result;
    const QString stream = QStringLiteral("ffmpeg-%1").arg(index);
    QProcess ffmpeg;
    ffmpeg.setProgram(TestEnvironment::findTool("ffmpeg"));
    ffmpeg.setArguments(QStringList{"-nostdin", "-loglevel", "error", "-f", "x11grab", "-framerate",
                                    QString::number(kFps), "-video_size",
                                    QStringLiteral("%1x%2").arg(kOutputSize.width()).arg(kOutputSize.height()), "-i",
                                    QStringLiteral("%1+%2,%3")
                                        .arg(qEnvironmentVariable("DISPLAY"))
                                        .arg(kAreaOrigin.x())
                                        .arg(kAreaOrigin.y()),
                                    "-f", "pulse", "-i", "default"}
                        + ffmpegEncoding(stage.nginx().rtmpUrl(stream)));
    ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList before = stage.nginx().recordings();
    ffmpeg.start();
    QString recording;
    if (!ffmpeg.waitForStarted()) {
        result.why = "ffmpeg did not start";
    } else if (!waitForStream(stage.nginx(), before, &recording)) {
        result.why = "no stream reached nginx";
    } else {
        measure(ffmpeg.processId(), seconds, &result);
        result.ok = true;
    }
    endProcess(ffmpeg, SIGINT);
    pause(500);
    result.videoFrames = recording.isEmpty() ? 0 : videoFramesIn(recording);
    result.layout = QStringLiteral("x11grab %1x%2 at (%3, %4)")
                        .arg(kOutputSize.width())
                        .arg(kOutputSize.height())
                        .arg(kAreaOrigin.x())
                        .arg(kAreaOrigin.y());
    return result;
}

void printRun(const char *side, const RunResult &run, int seconds)
{
    if (!run.ok) {
        std::printf("  %-7s failed: %s\n", side, qPrintable(run.why));
        return;
    }
    std::printf("  %-7s %.3f CPU s per stream s, peak RSS %ld MB, %d video frames at nginx (%d s measured; %s)\n",
                side, run.cpuPerStreamSecond, run.peakRssKb / 1024, run.videoFrames, seconds,
                qPrintable(run.layout));
    QStringList busiest;
    for (size_t i = 0; i < run.threads.size() && i < 8; ++i)
        busiest << QStringLiteral("%1 %2").arg(run.threads[i].first).arg(run.threads[i].second, 0, 'f', 3);
    std::printf("          threads (CPU s/s): %s\n", qPrintable(busiest.join(", ")));
    std::fflush(stdout);
}

struct CaseTotals
{
    std::vector<RunResult> ours;
    std::vector<RunResult> ffmpeg;
};

double mean(const std::vector<RunResult> &runs, double (*value)(const RunResult &))
{
    double sum = 0.0;
    int count = 0;
    for (const RunResult &run : runs) {
        if (run.ok) {
            sum += value(run);
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

double cpuOf(const RunResult &run) { return run.cpuPerStreamSecond; }
double rssOf(const RunResult &run) { return run.peakRssKb / 1024.0; }

std::vector<QSize> chosenCases()
{
    std::vector<QSize> cases;
    const QStringList wanted = qEnvironmentVariable("OSTRO_BENCH_CASES").split(',', Qt::SkipEmptyParts);
    for (const QSize &size : kCases) {
        if (wanted.isEmpty() || wanted.contains(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())))
            cases.push_back(size);
    }
    return cases;
}
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    TestEnvironment::prepareProcess();
    for (const char *tool : {"xdotool", "ffmpeg", "ffprobe", "Xvfb", "openbox"}) {
        if (TestEnvironment::findTool(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("skipped: %s is not installed\n", tool);
            return 0;
        }
    }
    if (qEnvironmentVariableIsEmpty("OSTRO_TEST_AUDIO_SERVER")) {
        std::printf("skipped: needs the headless session's audio server (scripts/bench.sh)\n");
        return 0;
    }
    const int seconds = qEnvironmentVariableIsSet("OSTRO_BENCH_SECONDS")
        ? qEnvironmentVariableIntValue("OSTRO_BENCH_SECONDS") : kDefaultRunSeconds;
    const int rounds = qEnvironmentVariableIsSet("OSTRO_BENCH_ROUNDS")
        ? qEnvironmentVariableIntValue("OSTRO_BENCH_ROUNDS") : kDefaultRounds;

    PrivateDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "the private X server did not start\n");
        return 1;
    }
    Stage stage;
    QString why;
    if (!stage.start(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    MotionWindow motion;
    const std::vector<QSize> cases = chosenCases();
    std::vector<CaseTotals> totals(cases.size());
    int failures = 0;
    int ffmpegRuns = 0;
    for (int round = 0; round < rounds; ++round) {
        for (size_t c = 0; c < cases.size(); ++c) {
            const QSize area = cases[c];
            std::printf("round %d, screen area %dx%d by hand, output %dx%d at %d fps, H.264 %d kbit/s + AAC:\n",
                        round + 1, area.width(), area.height(), kOutputSize.width(), kOutputSize.height(), kFps,
                        kBitrateKbps);
            // Alternating order: ours first in odd rounds, ffmpeg first in even ones.
            for (int side = 0; side < 2; ++side) {
                const bool oursNow = (side == 0) == (round % 2 == 0);
                RunResult run = oursNow ? Lecturer(stage, area).run(seconds) : runFfmpeg(stage, seconds, ++ffmpegRuns);
                printRun(oursNow ? "ostro" : "ffmpeg", run, seconds);
                failures += run.ok ? 0 : 1;
                (oursNow ? totals[c].ours : totals[c].ffmpeg).push_back(run);
            }
        }
    }
    std::printf("summary (means over %d rounds, %d s each):\n", rounds, seconds);
    for (size_t c = 0; c < cases.size(); ++c) {
        const double oursCpu = mean(totals[c].ours, cpuOf);
        const double ffmpegCpu = mean(totals[c].ffmpeg, cpuOf);
        const double oursRss = mean(totals[c].ours, rssOf);
        const double ffmpegRss = mean(totals[c].ffmpeg, rssOf);
        std::printf("  area %dx%d: ostro %.3f CPU s/s, %.0f MB; ffmpeg %.3f CPU s/s, %.0f MB; "
                    "ratio CPU %.2f, peak RSS %.2f\n",
                    cases[c].width(), cases[c].height(), oursCpu, oursRss, ffmpegCpu, ffmpegRss,
                    ffmpegCpu > 0 ? oursCpu / ffmpegCpu : 0.0, ffmpegRss > 0 ? oursRss / ffmpegRss : 0.0);
    }
    stage.nginx().stop();
    return failures == 0 ? 0 : 1;
}
