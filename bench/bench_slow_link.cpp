// Publishes a broadcast of about 1.1 Mbit/s in real time over an uplink shaped to
// 500 kbit/s (tc's token bucket in a private network namespace, in front of a local
// nginx) with the recording on, and prints: the process's memory over time and its
// peak, the video frames dropped for the network, what the server received, and
// the duration of our recording and the server's against the broadcast's.
// Usage: bench_slow_link [seconds (120)] [link kbit/s (500)]. Needs root.
#include "FlvChecks.h"
#include "FlvFixture.h"
#include "NginxRtmpServer.h"
#include "PublishTestSetup.h"
#include "RealTimeFeeder.h"
#include "SlowLink.h"
#include "TestEnvironment.h"
#include "VyxAVPacket.h"
#include "VyxAVQueue.h"
#include "VyxContext.h"
#include "VyxLog.h"
#include "VyxRtmpSendThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

const int kFixtureSeconds = 10;          // encoded once, then repeated
const int kDefaultSeconds = 120;
const int kDefaultLinkKbit = 500;
const char kVideoBitrate[] = "1000k";    // with 96 kbit/s of AAC: about 1.1 Mbit/s
const int kSampleEveryMs = 10000;        // one memory line per ten seconds
// How long the send thread gets to finish after stop before the figures are read.
const int kStopTimeoutMs = 30000;

// Encodes a 10 s test pattern with a 440 Hz tone: no B-frames, a key frame every 50 frames (2 s at
// 25 fps), and the video capped at its 1000k bitrate with a 1000k buffer, so the stream's rate
// stays near 1.1 Mbit/s.
bool makeFixture(const QString &path)
{
    const auto result = TestEnvironment::run(QStringLiteral("ffmpeg"), {
        "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25",
        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", QString::number(kFixtureSeconds),
        "-c:v", "libx264", "-profile:v", "main", "-preset", "veryfast", "-bf", "0", "-g", "50",
        "-b:v", kVideoBitrate, "-maxrate", kVideoBitrate, "-bufsize", "1000k", "-pix_fmt", "yuv420p",
        "-c:a", "aac", "-b:a", "96k", "-ac", "2", path}, 300000);
    // On failure only ffmpeg's error text is printed; the caller's reason string stays empty.
    if (result.exitCode != 0)
        std::fprintf(stderr, "ffmpeg: %s\n", result.standardError.constData());
    return result.exitCode == 0;
}

// The process's resident memory in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "VmRSS:   123456 kB" yields 123456: the label's six characters are
        // dropped, the rest trimmed and cut at the first space. Without such a line, or without
        // the file, the result is 0.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

struct FileFigures
{
    double seconds = 0;
    qint64 bytes = 0;
    int videoTags = 0;
    int audioTags = 0;
};

FileFigures figuresOf(const QString &path)
{
    FileFigures figures;
    QList<FlvChecks::Tag> tags;
    QString why;
    // An empty or missing path also ends here, so a side with no recording reports zeros.
    if (!FlvChecks::parse(path, &tags, &why)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(why));
        return figures;
    }
    for (const FlvChecks::Tag &tag : tags) {
        // The duration is the largest tag timestamp, not the last one; type 9 tags are video and
        // type 8 audio.
        figures.seconds = qMax(figures.seconds, tag.timestampMs / 1000.0);
        figures.videoTags += tag.type == 9 ? 1 : 0;
        figures.audioTags += tag.type == 8 ? 1 : 0;
    }
    figures.bytes = QFileInfo(path).size();
    return figures;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // A non-numeric argument converts to 0.
    const int seconds = arguments.size() > 1 ? arguments[1].toInt() : kDefaultSeconds;
    const int linkKbit = arguments.size() > 2 ? arguments[2].toInt() : kDefaultLinkKbit;
    TestEnvironment::prepareProcess();
    VyxLog::instance()->setLevel(VyxLog::Error);

    QTemporaryDir dir;
    const QString fixturePath = dir.filePath(QStringLiteral("fixture.flv"));
    FlvFixture::Media media;
    QString why;
    if (!makeFixture(fixturePath) || !FlvFixture::load(fixturePath, &media, &why)) {
        std::fprintf(stderr, "no fixture: %s\n", qPrintable(why));
        return 1;
    }
    NginxRtmpServer nginx;
    if (!nginx.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(nginx.error()));
        return 1;
    }
    SlowLink link(nginx.rtmpPort(), linkKbit);
    if (!link.start(&why)) {
        std::fprintf(stderr, "no shaped link: %s\n", qPrintable(why));
        return 1;
    }
    // Bytes times 8 over milliseconds gives kbit/s: 1,375,000 payload bytes over 10,000 ms gives
    // 1100 kbit/s.
    const qint64 streamKbit = FlvFixture::payloadBytes(media.packets) * 8 / media.durationMs;
    PublishTestSetup::useFixtureSettings();
    const QString recordDir = dir.filePath(QStringLiteral("recordings"));
    PublishTestSetup::setRecording(true, recordDir);
    PublishTestSetup::begin(media);
    // Cleared here so the dropped column counts only this run.
    VyxContext::instance()->framesDroppedForNetwork = 0;
    // The fixture's packets, repeated to cover the run's length; they are owned here and deleted
    // at the end.
    const QList<VyxAVPacket *> packets = RealTimeFeeder::loop(media, qint64(seconds) * 1000);

    std::printf("stream %lld kbit/s over a %d kbit/s link for %d s, recording on\n",
                static_cast<long long>(streamKbit), linkKbit, seconds);
    // Measured after the packet list is built, so the increase over the baseline leaves the
    // prebuilt packets out.
    const long baselineKb = residentKb();
    long peakKb = baselineKb;
    std::printf("%8s %10s %10s %10s\n", "time s", "RSS kB", "queued", "dropped");
    VyxRtmpSendThread thread;
    // The address goes through the shaped link, so every byte sent passes the token bucket before
    // reaching nginx.
    thread.setUrl(link.rtmpUrl(QStringLiteral("bench")));
    RealTimeFeeder feeder(packets);
    thread.startThread();
    feeder.start();
    QElapsedTimer clock;
    clock.start();
    qint64 nextSample = 0;
    // Resident memory is read every 100 ms for the peak, but a row is printed only every 10 s;
    // since nextSample starts at 0, the first row is at time 0.
    while (!feeder.isFinished()) {
        QCoreApplication::processEvents();
        const long rss = residentKb();
        peakKb = qMax(peakKb, rss);
        if (clock.elapsed() >= nextSample) {
            std::printf("%8lld %10ld %10d %10lld\n", static_cast<long long>(clock.elapsed() / 1000), rss,
                        VyxAVQueue::instance()->size(),
                        static_cast<long long>(VyxContext::instance()->framesDroppedForNetwork.load()));
            std::fflush(stdout);
            nextSample += kSampleEveryMs;
        }
        QThread::msleep(100);
    }
    // nginx is stopped only after the sender, so its recording is closed before it is parsed
    // below.
    thread.stop();
    thread.wait(kStopTimeoutMs);
    nginx.stop();

    // Without any recording, value(0) yields an empty path and figuresOf reports zeros.
    const FileFigures ours = figuresOf(QDir(recordDir).entryInfoList({QStringLiteral("*.flv")}).value(0).filePath());
    QString serverPath;
    // The last recording listed is taken as the server's.
    for (const QString &path : nginx.recordings())
        serverPath = path;
    const FileFigures server = figuresOf(serverPath);
    int fedVideo = 0;
    int fedAudio = 0;
    // Only the packets the feeder actually handed over are counted.
    for (int i = 0; i < feeder.fed(); ++i) {
        fedVideo += packets[i]->type == VyxAVPacket::kTypeVideo ? 1 : 0;
        fedAudio += packets[i]->type == VyxAVPacket::kTypeAudio ? 1 : 0;
    }
    std::printf("memory: baseline %ld kB, peak %ld kB (+%ld kB)\n", baselineKb, peakKb, peakKb - baselineKb);
    std::printf("dropped for the network: %lld video frames of %d\n",
                static_cast<long long>(VyxContext::instance()->framesDroppedForNetwork.load()), fedVideo);
    std::printf("broadcast: %.2f s, %d video and %d audio packets\n", feeder.lastFedDtsMs() / 1000.0, fedVideo, fedAudio);
    std::printf("server received: %.2f s, %lld bytes, %d video and %d audio tags; decodes cleanly: %s\n",
                server.seconds, static_cast<long long>(server.bytes), server.videoTags, server.audioTags,
                FlvChecks::decodesCleanly(serverPath, &why) ? "yes" : qPrintable(why));
    std::printf("our recording: %.2f s, %lld bytes, %d video and %d audio tags (sequence headers included)\n", ours.seconds,
                static_cast<long long>(ours.bytes), ours.videoTags, ours.audioTags);
    qDeleteAll(packets);
    PublishTestSetup::end();
    media.deleteAll();
    return 0;
}
