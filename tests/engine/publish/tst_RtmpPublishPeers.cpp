#include "FlvChecks.h"
#include "FlvFixture.h"
#include "LoopbackTcp.h"
#include "MainWindowStandIn.h"
#include "NginxRtmpServer.h"
#include "PublishTestSetup.h"
#include "TestEnvironment.h"
#include "VyxAVQueue.h"
#include "VyxRtmpClient.h"
#include "VyxRtmpSendThread.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// Publishing end to end to real servers: nginx with its RTMP module recording
// everything, and ffmpeg listening as a second, independent peer. Both the
// server's recording and our own must be valid files that decode cleanly.
class TestRtmpPublishPeers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void nginxRecordsWhatWePublish();
    void ffmpegAcceptsTheSameStream();
    void refusedPublishLeavesNoUnplayableRecording();
};

namespace {

const int kTestReceiveTimeoutSeconds = 5;
const int kFixtureSeconds = 6;
const double kMinimumSeconds = kFixtureSeconds - 1;   // the last frame's length is not counted
const int kPublishTimeoutMs = 30000;
const int kPeerEndTimeoutMs = 30000;

FlvFixture::Media *g_media = nullptr;
QTemporaryDir *g_fixtureDir = nullptr;

// Publishes the whole fixture and returns once every packet has been handed to
// the socket (the statistics' total says so) and the peer has acknowledged it all.
bool publishFixture(const QString &url, MainWindowStandIn *window)
{
    for (const VyxAVPacket *packet : g_media->packets)
        VyxAVQueue::instance()->enqueue(FlvFixture::copyPacket(packet));
    VyxRtmpSendThread thread;
    QSignalSpy statusSpy(&thread, &VyxRtmpSendThread::status);
    thread.setUrl(url);
    thread.startThread();
    const qint64 expected = FlvFixture::payloadBytes(g_media->packets);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kPublishTimeoutMs && !thread.isFinished()
           && (statusSpy.isEmpty() || statusSpy.last().at(3).toLongLong() < expected))
        QTest::qWait(50);
    const bool allSent = !statusSpy.isEmpty() && statusSpy.last().at(3).toLongLong() == expected;
    const quint16 port = static_cast<quint16>(QUrl(url).port());
    while (clock.elapsed() < kPublishTimeoutMs && LoopbackTcp::unacknowledgedBytesTo(port) > 0)
        QTest::qWait(10);
    thread.stop();
    thread.wait();
    QCoreApplication::processEvents();   // delivers an error the thread may have posted
    return allSent && window->errors.isEmpty();
}

// Our recording opens with the metadata and both sequence headers at time 0.
void verifyOurRecordingStart(const QString &path)
{
    QList<FlvChecks::Tag> tags;
    QString why;
    QVERIFY2(FlvChecks::parse(path, &tags, &why), qPrintable(why));
    QVERIFY(tags.size() > 3);
    QCOMPARE(tags[0].type, 18);
    QVERIFY(tags[0].body.startsWith(QByteArray::fromHex("02000a") + "onMetaData"));
    QCOMPARE(tags[1].type, 9);
    QVERIFY(FlvChecks::isAvcSequenceHeader(tags[1].body));
    QCOMPARE(tags[2].type, 8);
    QVERIFY(FlvChecks::isAacSequenceHeader(tags[2].body));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(tags[i].timestampMs, 0u);
}

QStringList flvFilesIn(const QString &folder)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.flv")}, QDir::Files, QDir::Name))
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

}  // namespace

void TestRtmpPublishPeers::initTestCase()
{
    TestEnvironment::prepareProcess();
    VyxRtmpClient::setReceiveTimeoutSeconds(kTestReceiveTimeoutSeconds);
    for (const char *tool : {"ffmpeg", "ffprobe", "flvmeta"}) {
        if (TestEnvironment::findTool(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
    g_fixtureDir = new QTemporaryDir;
    g_media = new FlvFixture::Media;
    QString why;
    const QString path = g_fixtureDir->filePath(QStringLiteral("fixture.flv"));
    QVERIFY2(FlvFixture::make(path, kFixtureSeconds, &why), qPrintable(why));
    QVERIFY2(FlvFixture::load(path, g_media, &why), qPrintable(why));
    PublishTestSetup::useFixtureSettings();
}

void TestRtmpPublishPeers::cleanupTestCase()
{
    if (g_media != nullptr)
        g_media->deleteAll();
    delete g_media;
    delete g_fixtureDir;
}

void TestRtmpPublishPeers::init()
{
    PublishTestSetup::begin(*g_media);
}

void TestRtmpPublishPeers::cleanup()
{
    PublishTestSetup::end();
}

void TestRtmpPublishPeers::nginxRecordsWhatWePublish()
{
    NginxRtmpServer nginx;
    if (!nginx.start())
        QFAIL(qPrintable(nginx.error()));
    QTemporaryDir ourDir;
    PublishTestSetup::setRecording(true, ourDir.path());
    MainWindowStandIn window;
    QVERIFY2(publishFixture(nginx.rtmpUrl(QStringLiteral("lecture-key")), &window), qPrintable(window.errors.join(',')));
    nginx.stop();   // graceful: nginx closes its recording

    const QStringList serverFiles = nginx.recordings();
    QCOMPARE(serverFiles.size(), 1);
    QString why;
    QVERIFY2(FlvChecks::fullCheck(serverFiles.first(), {"h264", "aac"}, kMinimumSeconds, &why),
             qPrintable(why + nginx.errorLog()));

    const QStringList ourFiles = flvFilesIn(ourDir.path());
    QCOMPARE(ourFiles.size(), 1);
    QVERIFY2(FlvChecks::fullCheck(ourFiles.first(), {"h264", "aac"}, kMinimumSeconds, &why), qPrintable(why));
    verifyOurRecordingStart(ourFiles.first());
}

void TestRtmpPublishPeers::ffmpegAcceptsTheSameStream()
{
    QTemporaryDir dir;
    PublishTestSetup::setRecording(true, dir.path() + QStringLiteral("/ours"));
    const quint16 port = TestEnvironment::freeTcpPort();
    const QString received = dir.filePath(QStringLiteral("received.flv"));
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
        QStringLiteral("-listen"), QStringLiteral("1"), QStringLiteral("-i"),
        QStringLiteral("rtmp://127.0.0.1:%1/live/key").arg(port), QStringLiteral("-c"), QStringLiteral("copy"), received});
    QVERIFY(ffmpeg.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(LoopbackTcp::listensOn(port), 10000);
    MainWindowStandIn window;
    const bool published = publishFixture(QStringLiteral("rtmp://127.0.0.1:%1/live/key").arg(port), &window);
    if (ffmpeg.state() != QProcess::NotRunning && !ffmpeg.waitForFinished(kPeerEndTimeoutMs)) {
        ffmpeg.kill();   // by its own process id
        ffmpeg.waitForFinished(5000);
        QFAIL("ffmpeg did not end after the stream ended");
    }
    QVERIFY2(published, qPrintable(window.errors.join(',')));
    QString why;
    QVERIFY2(FlvChecks::fullCheck(received, {"h264", "aac"}, kMinimumSeconds, &why), qPrintable(why));
    const QStringList ourFiles = flvFilesIn(dir.path() + QStringLiteral("/ours"));
    QCOMPARE(ourFiles.size(), 1);
    QVERIFY2(FlvChecks::fullCheck(ourFiles.first(), {"h264", "aac"}, kMinimumSeconds, &why), qPrintable(why));
}

// A server that ends the connection on the publish command: the user is told,
// and no recording is left that does not play. nginx answers the publish as
// started before its access check drops it, so our first media packet may
// already have gone into the socket: then the recording holds it, with the
// metadata and both stream headers before it, and plays; otherwise there is none.
void TestRtmpPublishPeers::refusedPublishLeavesNoUnplayableRecording()
{
    NginxRtmpServer::Options options;
    options.denyPublish = true;
    NginxRtmpServer nginx(options);
    if (!nginx.start())
        QFAIL(qPrintable(nginx.error()));
    QTemporaryDir ourDir;
    PublishTestSetup::setRecording(true, ourDir.path());
    MainWindowStandIn window;
    for (const VyxAVPacket *packet : g_media->packets)
        VyxAVQueue::instance()->enqueue(FlvFixture::copyPacket(packet));
    VyxRtmpSendThread thread;
    thread.setUrl(nginx.rtmpUrl(QStringLiteral("lecture-key")));
    thread.startThread();
    QVERIFY(thread.wait(kPublishTimeoutMs));
    // nginx ends the connection when its access check refuses the publish.
    QTRY_COMPARE(window.errors,
                 QStringList({QStringLiteral("translate data error.\nthe server closed the connection")}));
    const QStringList left = QDir(ourDir.path()).entryList(QDir::Files);
    QVERIFY2(left.size() <= 1, qPrintable(left.join(',')));
    for (const QString &name : left) {
        QVERIFY2(name.endsWith(QLatin1String(".flv")), qPrintable(name));
        const QString path = QDir(ourDir.path()).filePath(name);
        QList<FlvChecks::Tag> tags;
        QString why;
        QVERIFY2(FlvChecks::parse(path, &tags, &why), qPrintable(why));
        QVERIFY(tags.size() >= 4);
        QCOMPARE(tags.at(0).type, 18);  // metadata
        QVERIFY(FlvChecks::isAvcSequenceHeader(tags.at(1).body));
        QVERIFY(FlvChecks::isAacSequenceHeader(tags.at(2).body));
        QVERIFY2(FlvChecks::decodesCleanly(path, &why), qPrintable(why));
    }
}

QTEST_GUILESS_MAIN(TestRtmpPublishPeers)
#include "tst_RtmpPublishPeers.moc"
