#include "CapturedLog.h"
#include "CapturedStderr.h"
#include "FlvChecks.h"
#include "FlvFixture.h"
#include "LoopbackTcp.h"
#include "MainWindowStandIn.h"
#include "PublishTestSetup.h"
#include "TestEnvironment.h"
#include "TinyRtmpServer.h"
#include "VyxAVQueue.h"
#include "VyxFlvFileName.h"
#include "VyxLog.h"
#include "VyxRtmpClient.h"
#include "VyxRtmpSendThread.h"
#include "VyxVideoPacket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <QtTest>

// The publishing thread against a server of our own: what it sends and records,
// how it fails, how it stops, and its statistics.
class TestRtmpSendThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void sendsAndRecordsEveryPacketInOrder();
    void earlierRecordingIsNeverReplaced();
    void recordingOffMakesNoFile();
    void uncreatableFolderTurnsRecordingOff();
    void refusedConnectionIsReported();
    void resetMidStreamIsReportedAndRecordingClosed();
    void stalledServerIsReportedWhileStatusTicks();
    void stopWhileSendIsBlockedReturnsAtOnce();
    void stopDuringHandshakeReportsNothing();
    void stopDuringUnansweredTcpConnectReturnsAtOnce();
    void emptyUrlEndsQuietly();
    void deletingARunningThreadStopsAndWaits_data();
    void deletingARunningThreadStopsAndWaits();

    void busyLockSkipsTheTick();
    void twelfthTickAveragesTicksThreeToTwelve();
    void ratesUse64BitsAndAtLeastOneMs();
};

namespace {

const int kTestReceiveTimeoutSeconds = 2;   // failures show in seconds, not the library's 30
const int kFixtureSeconds = 4;
const int kThreadEndMs = 15000;             // bound for a thread that must end by itself
const int kStopReturnsWithinMs = 1000;      // a stop must not hang on a blocked send
const char kErrorText[] = "translate data error.";
const int kStallSeconds = 15;               // what the user is promised for a server that takes nothing
const int kStallReportLatestMs = (kStallSeconds + 10) * 1000;   // + filling the buffers and the tick

// The publishing thread with a tick clock the test sets.
class StatisticsProbe : public VyxRtmpSendThread
{
public:
    qint64 fakeMs = 1000;
    void setCounters(int audioBytes, int videoBytes, int videoFrames, qint64 total)
    {
        QMutexLocker locker(&m_statisticsLock);
        m_audioBytes = audioBytes;
        m_videoBytes = videoBytes;
        m_videoFrames = videoFrames;
        m_totalSent = total;
    }
    QMutex &statisticsLock() { return m_statisticsLock; }

protected:
    qint64 msSinceLastTick() const override { return fakeMs; }
};

QByteArray bytesOf(const MString &stream)
{
    return QByteArray(stream.data(), stream.size());
}

QStringList filesIn(const QString &folder)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

// Far more video than every buffer between us and a server that has stopped reading.
void enqueueMoreThanTheBuffersHold()
{
    // Small enough that some go out whole before the send blocks (the kernel keeps
    // little unsent), so the status line's total shows progress before it stops.
    const int kPackets = 1600;
    const int kPacketBytes = 5 * 1000;
    const QByteArray filler(kPacketBytes, 'x');
    for (int i = 0; i < kPackets; ++i) {
        VyxAVPacket *packet = new VyxVideoPacket;
        packet->payload.write1Bytes(0x27);   // inter frame, AVC
        packet->payload.write1Bytes(0x01);   // NAL units
        packet->payload.append(filler.constData(), kPacketBytes);
        // Within the send backlog's bound, so the sender keeps them all and blocks.
        packet->dts = 5 * i;
        packet->ready = true;
        VyxAVQueue::instance()->enqueue(packet);
    }
}

// Waits until the status line shows a sender that has stopped making progress with
// data left: two ticks in a row with the same, non-zero total. The thread must
// then be blocked in a send, since the queue still holds far more.
bool waitForBlockedSend(const QSignalSpy &statusSpy, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const int count = statusSpy.count();
        if (count >= 2) {
            const qint64 last = statusSpy.at(count - 1).at(3).toLongLong();
            if (last > 0 && last == statusSpy.at(count - 2).at(3).toLongLong())
                return true;
        }
        QTest::qWait(50);
    }
    return false;
}

// A publishing thread, recording on, that sends to a server which has stopped
// reading, with far more queued than the buffers between them hold.
class StalledPublish
{
public:
    TinyRtmpServer server{TinyRtmpServer::Mode::StopReadingAfterPublish};
    QTemporaryDir recordDir;
    VyxRtmpSendThread thread;
    QSignalSpy statusSpy{&thread, &VyxRtmpSendThread::status};

    // Starts publishing and returns once the send blocks (false if it never
    // does); stallClock, when given, starts as the server stops reading.
    bool startUntilBlocked(QElapsedTimer *stallClock)
    {
        if (!server.start())
            return false;
        PublishTestSetup::setRecording(true, recordDir.path());
        enqueueMoreThanTheBuffersHold();
        thread.setUrl(server.url());
        thread.startThread();
        QElapsedTimer clock;
        clock.start();
        while (!server.stoppedReading() && clock.elapsed() < kThreadEndMs)
            QTest::qWait(10);
        if (stallClock != nullptr)
            stallClock->start();
        return server.stoppedReading() && waitForBlockedSend(statusSpy, kThreadEndMs);
    }

    // One recording, ending on a whole tag.
    bool recordingIsWhole() const
    {
        const QStringList files = filesIn(recordDir.path());
        return files.size() == 1 && FlvChecks::parse(files.first(), nullptr, nullptr);
    }
};

int countOf(const QByteArray &text, const char *what)
{
    return text.count(what);
}

}  // namespace

class PublishFixture
{
public:
    QTemporaryDir dir;
    FlvFixture::Media media;
};
static PublishFixture *g_fixture = nullptr;

void TestRtmpSendThread::initTestCase()
{
    TestEnvironment::prepareProcess();
    VyxRtmpClient::setReceiveTimeoutSeconds(kTestReceiveTimeoutSeconds);
    if (TestEnvironment::findTool(QStringLiteral("ffmpeg")).isEmpty())
        QSKIP("ffmpeg is needed to make the media fixture");
    g_fixture = new PublishFixture;
    QString why;
    const QString path = g_fixture->dir.filePath(QStringLiteral("fixture.flv"));
    QVERIFY2(FlvFixture::make(path, kFixtureSeconds, &why), qPrintable(why));
    QVERIFY2(FlvFixture::load(path, &g_fixture->media, &why), qPrintable(why));
    PublishTestSetup::useFixtureSettings();
}

void TestRtmpSendThread::cleanupTestCase()
{
    if (g_fixture != nullptr)
        g_fixture->media.deleteAll();
    delete g_fixture;
    g_fixture = nullptr;
}

// Each test starts as a start of publishing does: a fresh queue and stored headers.
void TestRtmpSendThread::init()
{
    if (g_fixture != nullptr)
        PublishTestSetup::begin(g_fixture->media);
    else
        VyxAVQueue::instance();
    PublishTestSetup::setRecording(false, QString());
}

void TestRtmpSendThread::cleanup()
{
    PublishTestSetup::end();
}

static void enqueueFixture(qint64 shiftMs = 0)
{
    for (const VyxAVPacket *packet : g_fixture->media.packets)
        VyxAVQueue::instance()->enqueue(FlvFixture::copyPacket(packet, shiftMs));
}

// Publishes the fixture once to the server, then stops the thread. True when the
// server got every packet and both sequence headers and the thread ended.
static bool publishWholeFixture(TinyRtmpServer &server)
{
    enqueueFixture();
    VyxRtmpSendThread thread;
    thread.setUrl(server.url());
    thread.startThread();
    // + 2 for the sequence headers, sent as media messages too
    const bool delivered = server.waitForMediaMessages(g_fixture->media.packets.size() + 2, kThreadEndMs);
    thread.stop();
    return thread.wait(kThreadEndMs) && delivered;
}

void TestRtmpSendThread::sendsAndRecordsEveryPacketInOrder()
{
    MainWindowStandIn window;
    TinyRtmpServer server;
    QVERIFY(server.start());
    QTemporaryDir recordDir;
    PublishTestSetup::setRecording(true, recordDir.path() + QStringLiteral("/nested/folder"));
    const QList<VyxAVPacket *> &packets = g_fixture->media.packets;
    const qint64 payloadBytes = FlvFixture::payloadBytes(packets);
    enqueueFixture();

    VyxRtmpSendThread thread;
    QSignalSpy statusSpy(&thread, &VyxRtmpSendThread::status);
    thread.setUrl(server.url());
    thread.startThread();
    // + 2 for the sequence headers, sent as media messages too
    QVERIFY(server.waitForMediaMessages(packets.size() + 2, kThreadEndMs));
    QTRY_VERIFY_WITH_TIMEOUT(!statusSpy.isEmpty() && statusSpy.last().at(3).toLongLong() == payloadBytes, 5000);
    thread.stop();
    QVERIFY(thread.wait(kThreadEndMs));
    QCoreApplication::processEvents();
    QVERIFY(window.errors.isEmpty());

    // On the wire: metadata, the two headers, then every packet in queue order.
    QList<TinyRtmpServer::Message> sent;
    for (const TinyRtmpServer::Message &message : server.messages()) {
        if (message.type == 8 || message.type == 9 || message.type == 18)
            sent << message;
    }
    QCOMPARE(sent.size(), packets.size() + 3);
    QCOMPARE(sent[0].type, quint8(18));
    QVERIFY(sent[0].body.startsWith(QByteArray::fromHex("02000d") + "@setDataFrame"));
    QCOMPARE(sent[1].body, bytesOf(g_fixture->media.videoSh->payload));
    QCOMPARE(sent[2].body, bytesOf(g_fixture->media.audioSh->payload));
    for (int i = 0; i < packets.size(); ++i) {
        QCOMPARE(sent[i + 3].type, packets[i]->type);
        QCOMPARE(qint64(sent[i + 3].timestampMs), packets[i]->dts);
    }

    // In the file: the same, the script tag without the server's wrapper.
    const QStringList files = filesIn(recordDir.path() + QStringLiteral("/nested/folder"));
    QCOMPARE(files.size(), 1);
    QList<FlvChecks::Tag> tags;
    QString why;
    QVERIFY2(FlvChecks::parse(files.first(), &tags, &why), qPrintable(why));
    QCOMPARE(tags.size(), packets.size() + 3);
    QCOMPARE(tags[0].type, 18);
    QCOMPARE(tags[0].timestampMs, 0u);
    QVERIFY(tags[0].body.startsWith(QByteArray::fromHex("02000a") + "onMetaData"));
    QCOMPARE(tags[1].type, 9);
    QCOMPARE(tags[1].timestampMs, 0u);
    QCOMPARE(tags[1].body, bytesOf(g_fixture->media.videoSh->payload));
    QCOMPARE(tags[2].type, 8);
    QCOMPARE(tags[2].timestampMs, 0u);
    qint64 expectedSize = 13;
    for (const FlvChecks::Tag &tag : tags)
        expectedSize += 11 + tag.body.size() + 4;
    for (int i = 0; i < packets.size(); ++i) {
        QCOMPARE(tags[i + 3].body, bytesOf(packets[i]->payload));
        QCOMPARE(qint64(tags[i + 3].timestampMs), packets[i]->dts);
    }
    QCOMPARE(QFileInfo(files.first()).size(), expectedSize);
}

void TestRtmpSendThread::earlierRecordingIsNeverReplaced()
{
    TinyRtmpServer server;
    QVERIFY(server.start());
    QTemporaryDir recordDir;
    PublishTestSetup::setRecording(true, recordDir.path());
    // Earlier recordings under every name the next few seconds could give.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList earlier;
    for (int second = 0; second < 5; ++second) {
        QFile file(VyxFlvFileName::candidate(recordDir.path(), now.addSecs(second), 0));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier recording");
        earlier << file.fileName();
    }
    QVERIFY2(publishWholeFixture(server), "the server did not get every packet, or the thread did not end");
    for (const QString &path : earlier) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("earlier recording"));
    }
    const QStringList files = filesIn(recordDir.path());
    QCOMPARE(files.size(), earlier.size() + 1);
    QStringList added = files;
    for (const QString &path : earlier)
        added.removeAll(path);
    QVERIFY2(added.first().endsWith(QLatin1String("-1.flv")), qPrintable(added.first()));
    QVERIFY(FlvChecks::parse(added.first(), nullptr, nullptr));
}

void TestRtmpSendThread::recordingOffMakesNoFile()
{
    TinyRtmpServer server;
    QVERIFY(server.start());
    QTemporaryDir recordDir;
    PublishTestSetup::setRecording(false, recordDir.path());
    QVERIFY2(publishWholeFixture(server), "the server did not get every packet, or the thread did not end");
    QVERIFY(filesIn(recordDir.path()).isEmpty());
}

void TestRtmpSendThread::uncreatableFolderTurnsRecordingOff()
{
    MainWindowStandIn window;
    TinyRtmpServer server;
    QVERIFY(server.start());
    QTemporaryDir recordDir;
    QFile blocker(recordDir.filePath(QStringLiteral("a-file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder below a plain file cannot be made, not even by root.
    PublishTestSetup::setRecording(true, blocker.fileName() + QStringLiteral("/recordings"));
    QVERIFY2(publishWholeFixture(server), "the server did not get every packet, or the thread did not end");
    QCoreApplication::processEvents();
    QVERIFY(window.errors.isEmpty());
    QCOMPARE(filesIn(recordDir.path()), QStringList({blocker.fileName()}));
}

void TestRtmpSendThread::refusedConnectionIsReported()
{
    MainWindowStandIn window;
    QTemporaryDir recordDir;
    PublishTestSetup::setRecording(true, recordDir.path());
    VyxRtmpSendThread thread;
    thread.setUrl(QStringLiteral("rtmp://127.0.0.1:%1/live/key").arg(TestEnvironment::freeTcpPort()));
    thread.startThread();
    QVERIFY(thread.wait(kThreadEndMs));
    QTRY_COMPARE(window.errors, QStringList({QString::fromLatin1(kErrorText) + "\nthe server refused the connection"}));
    QVERIFY(filesIn(recordDir.path()).isEmpty());   // the file is opened only once connected
}

void TestRtmpSendThread::resetMidStreamIsReportedAndRecordingClosed()
{
    MainWindowStandIn window;
    CapturedStderr terminal;
    CapturedLog log(VyxLog::Error);
    TinyRtmpServer server(TinyRtmpServer::Mode::ResetAfterMedia, 20);
    QVERIFY(server.start());
    QTemporaryDir recordDir;
    PublishTestSetup::setRecording(true, recordDir.path());
    VyxRtmpSendThread thread;
    thread.setUrl(server.url());
    // Keep packets coming, as the encoders would, until the failure ends the thread.
    qint64 shiftMs = 0;
    QTimer feeder;
    connect(&feeder, &QTimer::timeout, [&] {
        enqueueFixture(shiftMs);
        shiftMs += g_fixture->media.durationMs + 23;
    });
    feeder.start(200);
    thread.startThread();
    QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), kThreadEndMs);
    feeder.stop();
    QTRY_COMPARE(window.errors, QStringList({QString::fromLatin1(kErrorText) + "\nthe server closed the connection"}));
    // The real cause once, through our log; nothing on the terminal beside it.
    const QByteArray logged = log.text();
    QCOMPARE(countOf(logged, "RTMP send failed"), 1);
    QVERIFY2(logged.contains("Connection reset by peer") || logged.contains("Broken pipe"), logged.constData());
    QVERIFY2(!logged.contains("Bad file descriptor"), logged.constData());
    QVERIFY2(!terminal.text().contains("RTMP"), terminal.text().constData());
    const QStringList files = filesIn(recordDir.path());
    QCOMPARE(files.size(), 1);
    QList<FlvChecks::Tag> tags;
    QString why;
    QVERIFY2(FlvChecks::parse(files.first(), &tags, &why), qPrintable(why));
    QVERIFY(tags.size() >= 3 + 18);
    if (!TestEnvironment::findTool(QStringLiteral("flvmeta")).isEmpty())
        QVERIFY2(FlvChecks::flvmetaClean(files.first(), &why), qPrintable(why));
}

// A server that stops reading: after the stall time-out the user is told, and all
// the while the status line goes on ticking, its rate falling.
void TestRtmpSendThread::stalledServerIsReportedWhileStatusTicks()
{
    MainWindowStandIn window;
    CapturedLog log(VyxLog::Error);
    StalledPublish publish;
    QElapsedTimer sinceStall;
    QVERIFY2(publish.startUntilBlocked(&sinceStall), "the sender never blocked");
    VyxRtmpSendThread &thread = publish.thread;
    const QSignalSpy &statusSpy = publish.statusSpy;
    const int ticksAtBlock = statusSpy.count();
    const int videoRateAtBlock = statusSpy.last().at(1).toInt();

    QTRY_VERIFY_WITH_TIMEOUT(!window.errors.isEmpty(), kStallReportLatestMs);
    const qint64 reportedAfterMs = sinceStall.elapsed();
    QCOMPARE(window.errors, QStringList({QString::fromLatin1(kErrorText) + "\nthe server did not answer for 15 s"}));
    QVERIFY2(reportedAfterMs >= (kStallSeconds - 1) * 1000, qPrintable(QString::number(reportedAfterMs)));
    QVERIFY(thread.wait(kThreadEndMs));
    // The ticks went on during the blocked send, the averaged rate falling.
    QVERIFY2(statusSpy.count() - ticksAtBlock >= kStallSeconds - 3, qPrintable(QString::number(statusSpy.count())));
    QVERIFY(statusSpy.last().at(1).toInt() < videoRateAtBlock);
    const QByteArray logged = log.text();
    QCOMPARE(countOf(logged, "RTMP send failed"), 1);
    QVERIFY2(logged.contains("took no data for 15 s"), logged.constData());
    QVERIFY(publish.recordingIsWhole());
}

void TestRtmpSendThread::stopWhileSendIsBlockedReturnsAtOnce()
{
    MainWindowStandIn window;
    StalledPublish publish;
    QVERIFY2(publish.startUntilBlocked(nullptr), "the sender never blocked");
    VyxRtmpSendThread &thread = publish.thread;
    QVERIFY(!thread.isFinished());
    thread.stop();
    QVERIFY2(thread.wait(kStopReturnsWithinMs), "stop did not wake the blocked send");
    QCoreApplication::processEvents();
    QVERIFY(window.errors.isEmpty());
    QVERIFY(publish.recordingIsWhole());   // closed after whole tags
}

void TestRtmpSendThread::stopDuringHandshakeReportsNothing()
{
    MainWindowStandIn window;
    CapturedLog log(VyxLog::Error);
    TinyRtmpServer server(TinyRtmpServer::Mode::SilentInHandshake);
    QVERIFY(server.start());
    VyxRtmpSendThread thread;
    thread.setUrl(server.url());
    thread.startThread();
    QTRY_VERIFY_WITH_TIMEOUT(server.handshakeBegun(), kThreadEndMs);
    thread.stop();
    QVERIFY(thread.wait(kStopReturnsWithinMs + 1000));   // + the rest of one pause step
    QCoreApplication::processEvents();
    QVERIFY(window.errors.isEmpty());
    QVERIFY2(log.text().isEmpty(), log.text().constData());   // a stop is not an error
}

// A listening socket whose accept queue is full: the kernel drops further SYNs,
// so a connect to it stays unanswered, as with a server behind a firewall that
// drops packets. Closing it refuses the waiting connects at their next retry.
class FullAcceptQueue
{
public:
    ~FullAcceptQueue()
    {
        for (int fd : m_clients)
            ::close(fd);
        closeListener();
    }
    bool start()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return false;
        m_port = ntohs(address.sin_port);
        // Backlog 0 still queues one connection; two more make sure it is full.
        for (int i = 0; i < 3; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
            m_clients << fd;
        }
        QTest::qWait(100);
        return true;
    }
    void closeListener()
    {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
    }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    QList<int> m_clients;
};

void TestRtmpSendThread::stopDuringUnansweredTcpConnectReturnsAtOnce()
{
    MainWindowStandIn window;
    FullAcceptQueue server;
    QVERIFY(server.start());
    VyxRtmpSendThread thread;
    thread.setUrl(QStringLiteral("rtmp://127.0.0.1:%1/live/key").arg(server.port()));
    thread.startThread();
    QTRY_VERIFY_WITH_TIMEOUT(LoopbackTcp::connectPendingTo(server.port()), kThreadEndMs);
    QVERIFY(!thread.isFinished());
    thread.stop();
    const bool stopped = thread.wait(kStopReturnsWithinMs + 1000);   // + the rest of one pause step
    if (!stopped) {
        server.closeListener();   // let the connect fail so the thread can end
        thread.wait();
    }
    QVERIFY2(stopped, "stop waited for the TCP connect to time out");
    QCoreApplication::processEvents();
    QVERIFY(window.errors.isEmpty());
}

void TestRtmpSendThread::emptyUrlEndsQuietly()
{
    MainWindowStandIn window;
    VyxRtmpSendThread thread;
    thread.startThread();
    QVERIFY(thread.wait(kThreadEndMs));
    QCoreApplication::processEvents();
    QVERIFY(window.errors.isEmpty());
}

void TestRtmpSendThread::deletingARunningThreadStopsAndWaits_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("in the handshake") << int(TinyRtmpServer::Mode::SilentInHandshake);
    QTest::newRow("blocked in a send") << int(TinyRtmpServer::Mode::StopReadingAfterPublish);
    QTest::newRow("publishing") << int(TinyRtmpServer::Mode::Publish);
}

// Deleting the thread object while it runs: the destructor stops the thread and
// waits for it (Qt would otherwise abort the process), and leaves no error behind.
void TestRtmpSendThread::deletingARunningThreadStopsAndWaits()
{
    QFETCH(int, mode);
    MainWindowStandIn window;
    TinyRtmpServer server(static_cast<TinyRtmpServer::Mode>(mode));
    QVERIFY(server.start());
    enqueueMoreThanTheBuffersHold();
    auto *thread = new VyxRtmpSendThread;
    QSignalSpy statusSpy(thread, &VyxRtmpSendThread::status);
    thread->setUrl(server.url());
    thread->startThread();
    if (mode == int(TinyRtmpServer::Mode::SilentInHandshake))
        QTRY_VERIFY_WITH_TIMEOUT(server.handshakeBegun(), kThreadEndMs);
    else if (mode == int(TinyRtmpServer::Mode::StopReadingAfterPublish))
        QVERIFY2(waitForBlockedSend(statusSpy, kThreadEndMs), "the sender never blocked");
    else
        QVERIFY(server.waitForMediaMessages(3, kThreadEndMs));
    QVERIFY(thread->isRunning());
    QElapsedTimer clock;
    clock.start();
    delete thread;
    QVERIFY(clock.elapsed() < kStopReturnsWithinMs + 1000);   // + the rest of one pause step
    QVERIFY(LoopbackTcp::ownSocketsConnectedTo(server.port()).isEmpty());   // the connection released
    QCoreApplication::processEvents();
    QVERIFY(window.errors.isEmpty());
}

void TestRtmpSendThread::busyLockSkipsTheTick()
{
    StatisticsProbe probe;
    QSignalSpy spy(&probe, &VyxRtmpSendThread::status);
    probe.setCounters(3000, 6000, 25, 9000);
    probe.statisticsLock().lock();   // the publishing thread is in a batch
    probe.onTimeout();
    probe.statisticsLock().unlock();
    QCOMPARE(spy.count(), 0);
    probe.fakeMs = 2000;             // the next tick covers both seconds
    probe.onTimeout();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toInt(), 1500);
    QCOMPARE(spy.last().at(1).toInt(), 3000);
    QCOMPARE(spy.last().at(2).toInt(), 12);   // 12.5 cut toward zero
    QCOMPARE(spy.last().at(3).toLongLong(), qint64(9000));
}

void TestRtmpSendThread::twelfthTickAveragesTicksThreeToTwelve()
{
    StatisticsProbe probe;
    QSignalSpy spy(&probe, &VyxRtmpSendThread::status);
    for (int tick = 1; tick <= 12; ++tick) {
        probe.setCounters(1000 * tick, 2000 * tick, tick, 100 * tick);
        probe.onTimeout();
    }
    QCOMPARE(spy.count(), 12);
    QCOMPARE(spy.last().at(0).toInt(), 7500);    // mean of 3000 .. 12000
    QCOMPARE(spy.last().at(1).toInt(), 15000);
    QCOMPARE(spy.last().at(2).toInt(), 7);       // 7.5
    QCOMPARE(spy.last().at(3).toLongLong(), qint64(1200));
    QCOMPARE(spy.at(1).at(0).toInt(), 1500);     // the second tick: mean of the first two
}

void TestRtmpSendThread::ratesUse64BitsAndAtLeastOneMs()
{
    StatisticsProbe probe;
    QSignalSpy spy(&probe, &VyxRtmpSendThread::status);
    probe.setCounters(2000000000, 0, 0, 0);   // bytes x 1000 does not fit in 32 bits
    probe.onTimeout();
    QCOMPARE(spy.last().at(0).toInt(), 2000000000);
    StatisticsProbe quick;
    QSignalSpy quickSpy(&quick, &VyxRtmpSendThread::status);
    quick.fakeMs = 0;                          // no division by zero: counts as 1 ms
    quick.setCounters(1000, 500, 1, 0);
    quick.onTimeout();
    QCOMPARE(quickSpy.last().at(0).toInt(), 1000000);
    QCOMPARE(quickSpy.last().at(1).toInt(), 500000);
    QCOMPARE(quickSpy.last().at(2).toInt(), 1000);
}

QTEST_GUILESS_MAIN(TestRtmpSendThread)
#include "tst_RtmpSendThread.moc"
