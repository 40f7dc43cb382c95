#include "FlvChecks.h"
#include "FixtureMedia.h"
#include "FlvFixture.h"
#include "MainWindowStandIn.h"
#include "NginxRtmpServer.h"
#include "PublishTestSetup.h"
#include "RealTimeFeeder.h"
#include "SlowLink.h"
#include "TestEnvironment.h"
#include "VyxAVPacket.h"
#include "VyxAVQueue.h"
#include "VyxContext.h"
#include "VyxLog.h"
#include "VyxRtmpClient.h"
#include "VyxRtmpSendThread.h"
#include "VyxSendBacklog.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Publishing a broadcast in real time over an uplink slower than the stream (tc's
// token bucket in a private network namespace, in front of nginx): video gives
// way, audio arrives whole, what waits stays bounded, a recovering link catches
// up without a stop, and the local recording keeps everything.
class TestSlowLinkPublishing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void slowLinkDropsVideoOnlyAndStaysBounded();
    void recoveringLinkCatchesUp();

private:
    struct Run
    {
        int fed = 0;
        qint64 lastFedDtsMs = 0;
        qint64 largestSlowLagMs = 0;   // seen at the server while the link was slow
        qint64 lagAtEndMs = 0;         // just before the broadcast stopped
        QString ourRecording;
        QString serverRecording;
        QTemporaryDir recordDir;
    };
    void publish(int slowMs, int fastMs, Run *run);
    void followLag(const RealTimeFeeder &feeder, const QString &stream, qint64 untilDtsMs, qint64 *largestLagMs);
};

namespace {

const int kFixtureSeconds = 4;
const int kSlowRunMs = 20000;
const int kRecoveryMs = 10000;
// The link carries this share of the stream: the rest must give way.
const double kLinkShareOfStream = 0.5;
const int kFastLinkKbit = 100000;
// Between two looks at the server's recording while the broadcast runs.
const int kLagSampleMs = 250;
const qint64 kCaughtUpLagMs = 1500;
const qint64 kMaxAudioGapMs = 100;   // frames are 23 ms apart: a gap means lost sound
const int kEndMs = 30000;

FlvFixture::Media *g_media = nullptr;
NginxRtmpServer *g_nginx = nullptr;
SlowLink *g_link = nullptr;
int g_slowKbit = 0;

// How long the slow link takes to carry this many bytes.
qint64 slowLinkMs(qint64 bytes)
{
    return bytes * 8 / g_slowKbit;   // bits / (kbit/s) = ms
}

qint64 largestKeyFrameBytes()
{
    qint64 largest = 0;
    for (const VyxAVPacket *packet : g_media->packets) {
        if (VyxSendBacklog::isKeyFrame(packet))
            largest = qMax<qint64>(largest, packet->payload.size());
    }
    return largest;
}

// What the audience may lag at most on the slow link: the backlog's bound, the
// send time of the key frame that ends a drop, the kernel's unsent bytes, the
// shaped queue, and two seconds for the sound that drains after a drop, the time
// between two looks and a busy machine's scheduling. A backlog without a bound
// falls behind by half a second every second here.
qint64 maxLagMs()
{
    return VyxSendBacklog::kMaxBacklogMs + slowLinkMs(largestKeyFrameBytes())
           + slowLinkMs(VyxRtmpClient::kMaxUnsentBytes) + g_link->queueMs() + 2000;
}

QStringList flvFiles(const QString &folder)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.flv")}, QDir::Files))
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

// The largest gap between consecutive audio tags, and the last tag's time.
void audioGapAndEnd(const QList<FlvChecks::Tag> &tags, qint64 *largestGapMs, qint64 *lastMs)
{
    qint64 previous = -1;
    *largestGapMs = 0;
    *lastMs = 0;
    for (const FlvChecks::Tag &tag : tags) {
        if (tag.type == 8 && tag.body.size() > 2 && tag.body[1] == 1) {   // raw AAC frames only
            if (previous >= 0)
                *largestGapMs = qMax(*largestGapMs, qint64(tag.timestampMs) - previous);
            previous = tag.timestampMs;
        }
        *lastMs = qMax(*lastMs, qint64(tag.timestampMs));
    }
}

// The time of the last whole tag the server has written so far for the stream;
// -1 before it has written any.
qint64 serverEndSoFarMs(const QString &stream)
{
    for (const QString &path : g_nginx->recordings()) {
        if (!QFileInfo(path).fileName().startsWith(stream))
            continue;
        QList<FlvChecks::Tag> tags;
        if (!FlvChecks::parseGrowing(path, &tags, nullptr) || tags.isEmpty())
            return -1;
        return tags.last().timestampMs;
    }
    return -1;
}

}  // namespace

void TestSlowLinkPublishing::initTestCase()
{
    TestEnvironment::prepareProcess();
    VyxLog::instance()->setLevel(VyxLog::Error);
    if (TestEnvironment::findTool(QStringLiteral("ffmpeg")).isEmpty())
        QSKIP("ffmpeg is needed to make the media fixture");
    QString why;
    g_media = makeFixtureMedia(kFixtureSeconds, &why);
    QVERIFY2(g_media != nullptr, qPrintable(why));
    g_nginx = new NginxRtmpServer;
    if (!g_nginx->start())
        QSKIP(qPrintable(g_nginx->error()));
    const qint64 streamKbit = FlvFixture::payloadBytes(g_media->packets) * 8 / g_media->durationMs;
    g_slowKbit = static_cast<int>(streamKbit * kLinkShareOfStream);
    g_link = new SlowLink(g_nginx->rtmpPort(), g_slowKbit);
    if (!g_link->start(&why))
        QSKIP(qPrintable(QStringLiteral("no shaped link here: ") + why));
    PublishTestSetup::useFixtureSettings();
}

void TestSlowLinkPublishing::cleanupTestCase()
{
    delete g_link;
    g_link = nullptr;
    delete g_nginx;
    g_nginx = nullptr;
    if (g_media != nullptr)
        g_media->deleteAll();
    delete g_media;
    g_media = nullptr;
}

void TestSlowLinkPublishing::init()
{
    PublishTestSetup::begin(*g_media);
    VyxContext::instance()->framesDroppedForNetwork = 0;
    QVERIFY(g_link->setRate(g_slowKbit));
}

void TestSlowLinkPublishing::cleanup()
{
    PublishTestSetup::end();
}

// Feeds the fixture in real time for slowMs over the slow link and fastMs after it
// recovers, then stops; returns what was fed and the two recordings.
void TestSlowLinkPublishing::publish(int slowMs, int fastMs, Run *run)
{
    static int streamNumber = 0;
    const QString stream = QStringLiteral("slow%1").arg(++streamNumber);
    PublishTestSetup::setRecording(true, run->recordDir.path());
    const QList<VyxAVPacket *> packets = RealTimeFeeder::loop(*g_media, slowMs + fastMs + kEndMs);
    MainWindowStandIn window;
    VyxRtmpSendThread thread;
    thread.setUrl(g_link->rtmpUrl(stream));
    RealTimeFeeder feeder(packets);
    thread.startThread();
    feeder.start();
    followLag(feeder, stream, slowMs, &run->largestSlowLagMs);
    if (fastMs > 0) {
        QVERIFY(g_link->setRate(kFastLinkKbit));
        followLag(feeder, stream, slowMs + fastMs, nullptr);
    }
    if (QTest::currentTestFailed())
        return;
    run->lagAtEndMs = feeder.lastFedDtsMs() - serverEndSoFarMs(stream);
    feeder.stopFeeding();
    QVERIFY(feeder.wait(kEndMs));
    thread.stop();
    QVERIFY(thread.wait(kEndMs));
    QCoreApplication::processEvents();
    QVERIFY2(window.errors.isEmpty(), qPrintable(window.errors.join(QLatin1Char('|'))));
    run->fed = feeder.fed();
    run->lastFedDtsMs = feeder.lastFedDtsMs();
    qDeleteAll(packets);

    g_nginx->stop();   // completes its recording
    const QStringList ours = flvFiles(run->recordDir.path());
    QCOMPARE(ours.size(), 1);
    run->ourRecording = ours.first();
    for (const QString &path : g_nginx->recordings()) {
        if (QFileInfo(path).fileName().startsWith(stream))
            run->serverRecording = path;
    }
    QVERIFY(!run->serverRecording.isEmpty());
    // The server's folder goes with its restart: keep its recording with ours.
    const QString kept = run->recordDir.filePath(QStringLiteral("server.flv.kept"));
    QVERIFY(QFile::copy(run->serverRecording, kept));
    run->serverRecording = kept;
    QVERIFY(g_nginx->start());   // for the next test, on new ports
    delete g_link;
    g_link = new SlowLink(g_nginx->rtmpPort(), g_slowKbit);
    QString why;
    QVERIFY2(g_link->start(&why), qPrintable(why));
}

// Waits until the broadcast has fed untilDtsMs of stream, looking at how far the
// server's recording is behind what was fed: what the audience lags while it
// happens. What a stop cuts off is no lag, so the end of the recording after the
// stop would not tell.
void TestSlowLinkPublishing::followLag(const RealTimeFeeder &feeder, const QString &stream, qint64 untilDtsMs,
                                       qint64 *largestLagMs)
{
    QElapsedTimer waited;
    waited.start();
    const qint64 timeoutMs = untilDtsMs - feeder.lastFedDtsMs() + kEndMs;
    while (feeder.lastFedDtsMs() < untilDtsMs) {
        QVERIFY2(waited.elapsed() < timeoutMs, "the broadcast did not go on in real time");
        QTest::qWait(kLagSampleMs);
        const qint64 fed = feeder.lastFedDtsMs();
        const qint64 serverEnd = serverEndSoFarMs(stream);
        if (largestLagMs != nullptr && serverEnd >= 0)
            *largestLagMs = qMax(*largestLagMs, fed - serverEnd);
    }
}

void TestSlowLinkPublishing::slowLinkDropsVideoOnlyAndStaysBounded()
{
    Run run;
    publish(kSlowRunMs, 0, &run);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(VyxContext::instance()->framesDroppedForNetwork > 0);

    // The server: a stream that decodes without errors, whose sound has no gap and
    // which lags the broadcast by no more than the bound.
    QString why;
    QVERIFY2(FlvChecks::decodesCleanly(run.serverRecording, &why), qPrintable(why));
    QList<FlvChecks::Tag> serverTags;
    QVERIFY2(FlvChecks::parse(run.serverRecording, &serverTags, &why), qPrintable(why));
    qint64 largestGap = 0;
    qint64 serverEnd = 0;
    audioGapAndEnd(serverTags, &largestGap, &serverEnd);
    QVERIFY2(largestGap <= kMaxAudioGapMs, qPrintable(QString::number(largestGap)));
    QVERIFY2(run.largestSlowLagMs <= maxLagMs(),
             qPrintable(QStringLiteral("the server fell %1 ms behind, more than %2 ms")
                            .arg(run.largestSlowLagMs)
                            .arg(maxLagMs())));

    // Ours: every packet fed, whatever the network did.
    QList<FlvChecks::Tag> ourTags;
    QVERIFY2(FlvChecks::parse(run.ourRecording, &ourTags, &why), qPrintable(why));
    QCOMPARE(ourTags.size(), 3 + run.fed);
    QCOMPARE(qint64(ourTags.last().timestampMs), run.lastFedDtsMs);
    QVERIFY2(FlvChecks::fullCheck(run.ourRecording, {QStringLiteral("h264"), QStringLiteral("aac")},
                                  run.lastFedDtsMs / 1000.0 - 1, &why),
             qPrintable(why));
}

void TestSlowLinkPublishing::recoveringLinkCatchesUp()
{
    Run run;
    publish(kSlowRunMs / 2, kRecoveryMs, &run);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(VyxContext::instance()->framesDroppedForNetwork > 0);
    QList<FlvChecks::Tag> serverTags;
    QString why;
    QVERIFY2(FlvChecks::parse(run.serverRecording, &serverTags, &why), qPrintable(why));
    qint64 largestGap = 0;
    qint64 serverEnd = 0;
    audioGapAndEnd(serverTags, &largestGap, &serverEnd);
    QVERIFY2(run.lagAtEndMs <= kCaughtUpLagMs,
             qPrintable(QStringLiteral("the server is %1 ms behind").arg(run.lagAtEndMs)));
    QVERIFY2(largestGap <= kMaxAudioGapMs, qPrintable(QString::number(largestGap)));
}

QTEST_GUILESS_MAIN(TestSlowLinkPublishing)
#include "tst_SlowLinkPublishing.moc"
