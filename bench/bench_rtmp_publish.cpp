// Publishes a prepared packet stream of three minutes to a local nginx as fast as
// the sender goes and prints megabytes per second and CPU time per second of
// stream, once with our recording off and once with it on. The sender must never
// be the bottleneck of a live stream: tens of megabytes per second on loopback.
#include "FlvFixture.h"
#include "NginxRtmpServer.h"
#include "PublishTestSetup.h"
#include "TestEnvironment.h"
#include "VyxAVPacket.h"
#include "VyxAVQueue.h"
#include "VyxLog.h"
#include "VyxRtmpSendThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <sys/resource.h>

namespace {

const int kFixtureSeconds = 10;          // encoded once, then repeated
const qint64 kStreamMs = 180 * 1000;     // "a few minutes" of stream
const char kVideoBitrate[] = "3000k";    // a generous lecture bitrate at 1280x720

// The publishing thread with its running total readable from outside. The
// statistics lock is taken once per packet sent, after the send, so reading the
// total here never waits for the network.
class MeasuredThread : public VyxRtmpSendThread
{
public:
    qint64 totalSent()
    {
        QMutexLocker locker(&m_statisticsLock);
        return m_totalSent;
    }
};

double cpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool makeFixture(const QString &path)
{
    const auto result = TestEnvironment::run(QStringLiteral("ffmpeg"), {
        "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25",
        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", QString::number(kFixtureSeconds),
        "-c:v", "libx264", "-profile:v", "main", "-preset", "ultrafast", "-bf", "0", "-g", "50",
        "-b:v", kVideoBitrate, "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "96k", "-ac", "2", path}, 300000);
    if (result.exitCode != 0)
        std::fprintf(stderr, "ffmpeg: %s\n", result.standardError.constData());
    return result.exitCode == 0;
}

void runOnce(const char *label, const QString &url, const FlvFixture::Media &media, const QString &recordDir)
{
    PublishTestSetup::setRecording(!recordDir.isEmpty(), recordDir);
    PublishTestSetup::begin(media);
    const QList<VyxAVPacket *> packets = FlvFixture::repeated(media, kStreamMs);
    qint64 payloadBytes = 0;
    for (VyxAVPacket *packet : packets) {
        payloadBytes += packet->payload.size();
        VyxAVQueue::instance()->enqueue(packet);
    }
    const double streamSeconds = double(packets.last()->dts) / 1000.0;

    MeasuredThread thread;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    thread.setUrl(url);
    thread.startThread();
    qint64 sent = 0;
    while ((sent = thread.totalSent()) < payloadBytes && !thread.isFinished())
        QThread::usleep(200);
    const double wallSeconds = double(clock.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    thread.stop();
    thread.wait();
    PublishTestSetup::end();

    std::printf("%-22s %6.1f s of stream, %7.1f MB in %6.3f s: %8.1f MB/s, CPU %6.2f ms per second of stream%s\n",
                label, streamSeconds, double(payloadBytes) / 1e6, wallSeconds, double(sent) / 1e6 / wallSeconds,
                cpu * 1000.0 / streamSeconds, sent == payloadBytes ? "" : "  (INCOMPLETE)");
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    TestEnvironment::prepareProcess();
    VyxLog::instance()->setLevel(VyxLog::Warn);
    QTemporaryDir work;
    const QString fixture = work.filePath("fixture.flv");
    FlvFixture::Media media;
    QString why;
    if (!makeFixture(fixture) || !FlvFixture::load(fixture, &media, &why)) {
        std::fprintf(stderr, "cannot prepare the packet stream: %s\n", qPrintable(why));
        return 1;
    }
    NginxRtmpServer::Options options;
    options.record = false;   // measure the sender, not nginx's disk
    NginxRtmpServer nginx(options);
    if (!nginx.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(nginx.error()));
        return 1;
    }
    runOnce("publish", nginx.rtmpUrl("bench"), media, QString());
    runOnce("publish + record", nginx.rtmpUrl("bench"), media, work.filePath("ours"));
    nginx.stop();
    media.deleteAll();
    return 0;
}
