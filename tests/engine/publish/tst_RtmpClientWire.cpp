/*
 * Tests the RTMP client against TinyRtmpServer, a local server that parses every chunk and records
 * each message's type, chunk stream, stream id, timestamp, header format and body. Each test
 * starts its own server, drives a VyxRtmpClient or VyxRtmpMuxer against its URL, then checks the
 * recorded messages and this process's sockets to that port through LoopbackTcp. initTestCase
 * lowers the library's receive time-out before any client exists, so failing connects end within
 * seconds. commandsOf reduces the recorded messages to command names. neverReachedTheServer proves
 * that a refused client left no trace by connecting a good client afterwards. The log test sends
 * VyxLog output to a temporary file and searches it.
 */
#include "LoopbackTcp.h"
#include "TestEnvironment.h"
#include "TinyRtmpServer.h"
#include "VyxLog.h"
#include "VyxRtmpClient.h"
#include "VyxRtmpMuxer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

// What the RTMP connection puts on the wire, checked by a server of our own that
// parses every chunk, and what it leaves behind in this process.
class TestRtmpClientWire : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chunkSizeIsAnnouncedBeforeConnect();
    void nagleStaysOn();
    void messagesCarryTheirHeaders();
    void bigMessageArrivesWhole();
    void refusedConnectionFails();
    void unsafeUrlIsRefused_data();
    void unsafeUrlIsRefused();
    void silentServerTimesOut();
    void abortWithoutConnectionDoesNothing();
    void abortBeforeConnectKeepsItFromConnecting();
    void abortThenCloseReleasesSocketWithoutSending();
    void plainCloseSaysGoodbye();
    void streamKeyNeverReachesTheLog();
};

namespace {

const int kTestReceiveTimeoutSeconds = 2;   // failures show in seconds, not the library's 30

MString bytes(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return MString(utf8.constData(), utf8.size());
}

// Descriptors of this process that are TCP sockets connected to 127.0.0.1:port.
QStringList commandsOf(const QList<TinyRtmpServer::Message> &messages)
{
    // Collects the names of command messages (type 20) in arrival order and skips every other
    // message type.
    QStringList names;
    for (const TinyRtmpServer::Message &message : messages) {
        if (message.type == 20)
            names << TinyRtmpServer::commandName(message.body);
    }
    return names;
}

// True when no earlier client reached the server: a good client connects after
// it and is the first connection the server accepts (the kernel hands connections
// over in the order they came), and all the server heard is its single connect.
bool neverReachedTheServer(const TinyRtmpServer &server)
{
    // This marker client must connect after the client under test has already failed.
    VyxRtmpClient marker(bytes(server.url()));
    if (marker.connect() != 1)
        return false;
    // If the refused client had opened a TCP connection, connectionCount would be 2. If it had
    // sent its own connect, the name "connect" would appear twice.
    return server.connectionCount() == 1
           && commandsOf(server.messages()).count(QStringLiteral("connect")) == 1;
}

}  // namespace

void TestRtmpClientWire::initTestCase()
{
    TestEnvironment::prepareProcess();
    // silentServerTimesOut depends on this value, which applies to every client the tests create.
    VyxRtmpClient::setReceiveTimeoutSeconds(kTestReceiveTimeoutSeconds);
}

void TestRtmpClientWire::chunkSizeIsAnnouncedBeforeConnect()
{
    TinyRtmpServer server;
    QVERIFY(server.start());
    VyxRtmpClient client(bytes(server.url()));
    QCOMPARE(client.connect(), 1);
    const QList<TinyRtmpServer::Message> messages = server.messages();
    QVERIFY(messages.size() >= 2);
    const TinyRtmpServer::Message &first = messages[0];
    // The first message must be Set Chunk Size, sent on chunk stream 2 and stream 0 with a full
    // (format 0) header, before anything else.
    QCOMPARE(first.type, quint8(1));                       // Set Chunk Size
    QCOMPARE(first.chunkStreamId, 2u);
    QCOMPARE(first.streamId, 0u);
    QCOMPARE(first.timestampMs, 0u);
    QCOMPARE(first.format, 0);
    QCOMPARE(first.body.toHex(), QByteArray("00001000"));   // 4096
    const TinyRtmpServer::Message &second = messages[1];
    QCOMPARE(second.type, quint8(20));
    QCOMPARE(TinyRtmpServer::commandName(second.body), QStringLiteral("connect"));
    // Longer than 128 bytes: the server could only parse it at the announced size.
    QVERIFY(second.body.size() > 128);
    QVERIFY(second.body.contains("FMLE/3.0 (compatible; FMSc/1.0)"));
    QVERIFY(second.body.contains("nonprivate"));
    // The connect body carries the server's own URL up to the "live" application.
    QVERIFY(second.body.contains(QStringLiteral("rtmp://127.0.0.1:%1/live").arg(server.port()).toUtf8()));
    // The library then published as usual, on the server's answers to our connect.
    QCOMPARE(commandsOf(messages), QStringList({"connect", "releaseStream", "FCPublish", "createStream", "publish"}));
    QVERIFY2(server.failure().isEmpty(), qPrintable(server.failure()));
    QVERIFY(server.publishing());
}

void TestRtmpClientWire::nagleStaysOn()
{
    TinyRtmpServer server;
    QVERIFY(server.start());
    VyxRtmpClient client(bytes(server.url()));
    QCOMPARE(client.connect(), 1);
    const QList<int> sockets = LoopbackTcp::ownSocketsConnectedTo(server.port());
    QVERIFY(!sockets.isEmpty());
    for (int fd : sockets) {
        int noDelay = -1;
        socklen_t length = sizeof(noDelay);
        // A TCP_NODELAY value of 0 means Nagle's algorithm stays enabled. Every socket this
        // process holds to the server's port is checked.
        QCOMPARE(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
        QCOMPARE(noDelay, 0);
    }
}

void TestRtmpClientWire::messagesCarryTheirHeaders()
{
    TinyRtmpServer server;
    QVERIFY(server.start());
    VyxRtmpMuxer muxer;
    muxer.setUrl(bytes(server.url()));
    QCOMPARE(muxer.connect(), 1);
    MStream video;
    video.append("\x27\x01\x00\x00\x00", 5);
    MStream audio;
    audio.append("\xaf\x01\x21", 3);
    QCOMPARE(muxer.sendVideo(video, (qint64(1) << 32) + 100), 1);   // time stamps keep the low 32 bits
    // 0x1234567 is larger than 0xFFFFFF, the most a 24-bit timestamp field can hold.
    QCOMPARE(muxer.sendAudio(audio, 0x1234567), 1);                  // needs the extended time stamp
    QVERIFY(server.waitForMediaMessages(2, 5000));
    QList<TinyRtmpServer::Message> media;
    for (const TinyRtmpServer::Message &message : server.messages()) {
        if (message.type == 8 || message.type == 9)
            media << message;
    }
    QCOMPARE(media[0].type, quint8(9));
    // Video goes on chunk stream 4 and audio on 5, both on message stream 1. Each is the first
    // message on its chunk stream, so each must carry a full format 0 header.
    QCOMPARE(media[0].chunkStreamId, 4u);
    QCOMPARE(media[0].timestampMs, 100u);
    QCOMPARE(media[0].streamId, 1u);
    QCOMPARE(media[0].format, 0);
    QCOMPARE(media[0].body, QByteArray(video.data(), video.size()));
    QCOMPARE(media[1].type, quint8(8));
    QCOMPARE(media[1].chunkStreamId, 5u);
    QCOMPARE(media[1].timestampMs, 0x1234567u);
    QCOMPARE(media[1].format, 0);
    QVERIFY2(server.failure().isEmpty(), qPrintable(server.failure()));
}

void TestRtmpClientWire::bigMessageArrivesWhole()
{
    TinyRtmpServer server;
    QVERIFY(server.start());
    VyxRtmpMuxer muxer;
    muxer.setUrl(bytes(server.url()));
    QCOMPARE(muxer.connect(), 1);
    MStream frame;
    // 20000 bytes of a varying pattern, larger than the 4096-byte chunk size. The message crosses
    // five chunks (four of 4096 and one of 3616), so a misjoined chunk changes the body.
    for (int i = 0; i < 20000; ++i)
        frame.write1Bytes(i * 31);
    QCOMPARE(muxer.sendVideo(frame, 40), 1);
    QCOMPARE(muxer.sendVideo(frame, 80), 1);   // the library wrote into its copy, not ours
    QVERIFY(server.waitForMediaMessages(2, 5000));
    const QList<TinyRtmpServer::Message> messages = server.messages();
    // The second message still equals the caller's frame, so the first send left that frame
    // unchanged.
    QCOMPARE(messages.last().body, QByteArray(frame.data(), frame.size()));
    QCOMPARE(messages.last().timestampMs, 80u);
}

void TestRtmpClientWire::refusedConnectionFails()
{
    const quint16 port = TestEnvironment::freeTcpPort();
    VyxRtmpClient client(bytes(QStringLiteral("rtmp://127.0.0.1:%1/live/key").arg(port)));
    QVERIFY(client.connect() != 1);
    QCOMPARE(client.sendPacket(MString("x"), 0, 9, 4), 0);   // closed by the failed connect: nothing to send on
    // close after a failed connect still returns 0.
    QCOMPARE(client.close(), 0);
}

void TestRtmpClientWire::unsafeUrlIsRefused_data()
{
    QTest::addColumn<QString>("pattern");   // %1 is the server's port
    // A space or tab in the URL would otherwise pass the rest to librtmp as options.
    QTest::newRow("librtmp option after a space") << QStringLiteral("rtmp://127.0.0.1:%1/live/key live=1");
    QTest::newRow("tab") << QStringLiteral("rtmp://127.0.0.1:%1/live/key\tsocks=127.0.0.1:1");
    QTest::newRow("http") << QStringLiteral("http://127.0.0.1:%1/live/key");
    QTest::newRow("rtmpe") << QStringLiteral("rtmpe://127.0.0.1:%1/live/key");
    // With no host, the port placeholder sits in the path so that arg() still has somewhere to
    // write.
    QTest::newRow("no host") << QStringLiteral("rtmp:///live/key%1");
}

void TestRtmpClientWire::unsafeUrlIsRefused()
{
    QFETCH(QString, pattern);
    TinyRtmpServer server;
    QVERIFY(server.start());
    VyxRtmpClient client(bytes(pattern.arg(server.port())));
    QVERIFY(client.connect() != 1);
    QVERIFY(neverReachedTheServer(server));
}

void TestRtmpClientWire::silentServerTimesOut()
{
    QTcpServer silent;   // completes TCP connections, never says a word
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    VyxRtmpClient client(bytes(QStringLiteral("rtmp://127.0.0.1:%1/live/key").arg(silent.serverPort())));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(client.connect() != 1);
    // The bound is 2 + 5 = 7 seconds, well below the library's 30-second default.
    QVERIFY2(clock.elapsed() < (kTestReceiveTimeoutSeconds + 5) * 1000, "the lowered receive time-out was not used");
}

void TestRtmpClientWire::abortWithoutConnectionDoesNothing()
{
    VyxRtmpMuxer muxer;
    muxer.abort();
    QCOMPARE(muxer.close(), 0);
    // A muxer that never connected refuses to send and returns 0.
    QCOMPARE(muxer.sendVideo(MStream(), 0), 0);
}

void TestRtmpClientWire::abortBeforeConnectKeepsItFromConnecting()
{
    TinyRtmpServer server;
    QVERIFY(server.start());
    VyxRtmpMuxer muxer;   // a stop that came between the muxer's creation and its connect
    muxer.setUrl(bytes(server.url()));
    muxer.abort();
    // abort() made before connect() must make that connect fail.
    QVERIFY(muxer.connect() != 1);
    QCOMPARE(muxer.close(), 0);
    QVERIFY(neverReachedTheServer(server));
}

void TestRtmpClientWire::abortThenCloseReleasesSocketWithoutSending()
{
    TinyRtmpServer server;
    QVERIFY(server.start());
    VyxRtmpClient client(bytes(server.url()));
    QCOMPARE(client.connect(), 1);
    QVERIFY(!LoopbackTcp::ownSocketsConnectedTo(server.port()).isEmpty());
    const int messagesBefore = server.messages().size();
    client.abort();
    // abort() alone must close the connection, without any call to close().
    QVERIFY(server.waitForConnectionEnd(5000));
    QVERIFY(client.sendPacket(MString("\x27\x01", 2), 40, 9, 4) != 1);   // the socket is dead
    QCOMPARE(client.close(), 0);
    QVERIFY(LoopbackTcp::ownSocketsConnectedTo(server.port()).isEmpty());   // every descriptor of it released
    QCOMPARE(server.messages().size(), messagesBefore);     // no farewell commands into a dead socket
    QCOMPARE(client.close(), 0);                            // a second close finds nothing to do
}

void TestRtmpClientWire::plainCloseSaysGoodbye()
{
    TinyRtmpServer server;
    QVERIFY(server.start());
    VyxRtmpClient client(bytes(server.url()));
    QCOMPARE(client.connect(), 1);
    // A plain close sends deleteStream and releases the socket, unlike abort().
    QCOMPARE(client.close(), 0);
    QVERIFY(server.waitForConnectionEnd(5000));
    QVERIFY(commandsOf(server.messages()).contains(QStringLiteral("deleteStream")));
    QVERIFY(LoopbackTcp::ownSocketsConnectedTo(server.port()).isEmpty());
}

void TestRtmpClientWire::streamKeyNeverReachesTheLog()
{
    TinyRtmpServer server;
    QVERIFY(server.start());
    // An anonymous temporary file that receives every log line written at Verbose level.
    FILE *captured = tmpfile();
    QVERIFY(captured != nullptr);
    VyxLog *log = VyxLog::instance();
    const int oldLevel = log->level();
    log->setConsoleStream(captured);
    log->setLevel(VyxLog::Verbose);
    {
        VyxRtmpMuxer muxer;
        // The stream name and its query part are the secrets that must not appear in the log.
        muxer.setUrl(bytes(server.url(QStringLiteral("key-4711?token=hush-0815"))));
        QCOMPARE(muxer.connect(), 1);
        QCOMPARE(muxer.sendVideo(MStream(), 40), 1);
        muxer.close();
    }
    // Restored before any check, so a failing QVERIFY cannot leave the log writing into the
    // captured file. The console stream is reset to stdout, not to whatever stream was set before.
    log->setLevel(oldLevel);
    log->setConsoleStream(stdout);
    QVERIFY(server.messages().size() > 5);
    QVERIFY(commandsOf(server.messages()).contains(QStringLiteral("publish")));
    // Reads the captured file back from its start.
    rewind(captured);
    QByteArray text;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), captured)) > 0)
        text.append(buffer, int(got));
    fclose(captured);
    // Without any librtmp lines, the two checks below would pass vacuously.
    QVERIFY2(text.contains("librtmp"), "the library's log was not routed into ours");
    QVERIFY2(!text.contains("key-4711"), text.constData());
    QVERIFY2(!text.contains("hush-0815"), text.constData());
}

QTEST_GUILESS_MAIN(TestRtmpClientWire)
#include "tst_RtmpClientWire.moc"
