#include "CapturedLog.h"
#include "MOption.h"
#include "MediaFixtures.h"
#include "PlainHttpServer.h"
#include "TestEnvironment.h"
#include "VyxContext.h"
#include "VyxLog.h"
#include "VyxNetStreamSource.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const int kFirstFrameTimeoutMs = 10000;
// The main window tells the user why a source shows no picture this long after
// it was added: the cause must be known by then.
const int kNoticeMs = 5000;
// Beyond the notice, how long a cause may still take to settle in a failing test.
const int kCauseTimeoutMs = 10000;

// Serves one file over HTTP/1.1 on 127.0.0.1 from the test's own event loop,
// with byte ranges ("Range: bytes=N-"), one request per connection.
class HttpFileServer : public QTcpServer
{
public:
    explicit HttpFileServer(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_body = file.readAll();
        connect(this, &QTcpServer::newConnection, this, &HttpFileServer::accept);
    }
    int requests() const { return m_requests; }

private:
    void accept()
    {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void answer(QTcpSocket *socket)
    {
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        ++m_requests;
        static const QRegularExpression rangeHeader(QStringLiteral("\\r\\nRange: *bytes=(\\d+)-"),
                                                    QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch range = rangeHeader.match(QString::fromLatin1(request));
        m_pending.remove(socket);
        const int from = range.hasMatch() ? qMin(range.captured(1).toInt(), m_body.size()) : 0;
        QByteArray head = range.hasMatch() ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        head += "Content-Type: video/mp4\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
        head += "Content-Length: " + QByteArray::number(m_body.size() - from) + "\r\n";
        if (range.hasMatch())
            head += "Content-Range: bytes " + QByteArray::number(from) + "-" + QByteArray::number(m_body.size() - 1)
                + "/" + QByteArray::number(m_body.size()) + "\r\n";
        socket->write(head + "\r\n");
        socket->write(m_body.mid(from));
        socket->disconnectFromHost();
    }

    QByteArray m_body;
    QHash<QTcpSocket *, QByteArray> m_pending;
    int m_requests = 0;
};
}  // namespace

class TestVyxNetStreamSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nameAndEmptyStart();
    void framesArriveFromAnHttpStream();
    void credentialsNeverReachTheLog();
    void causeOfNoPictureIsLearned_data();
    void causeOfNoPictureIsLearned();

private:
    QTemporaryDir m_dir;
    QString m_video;
};

void TestVyxNetStreamSource::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_video = MediaFixtures::videoWithTone(m_dir.path(), 640, 360);
    QVERIFY2(!m_video.isEmpty(), qPrintable(MediaFixtures::lastError()));
    QVERIFY2(!MediaFixtures::videoWithIndexAtEnd(m_dir.path()).isEmpty(), qPrintable(MediaFixtures::lastError()));
    QVERIFY2(!MediaFixtures::audioOnly(m_dir.path()).isEmpty(), qPrintable(MediaFixtures::lastError()));
    MOption::instance()->setOption(44100, QStringLiteral("sample_rate"), QStringLiteral("audio"));
    MOption::instance()->setOption(QStringLiteral("Stereo"), QStringLiteral("channels"), QStringLiteral("audio"));
}

void TestVyxNetStreamSource::nameAndEmptyStart()
{
    VyxNetStreamSource source;
    QCOMPARE(source.sourceName(), QStringLiteral("VyxNetStreamSource"));
    QVERIFY(source.latestImage().isNull());
}

void TestVyxNetStreamSource::framesArriveFromAnHttpStream()
{
    HttpFileServer server(m_video);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    auto *source = new VyxNetStreamSource;
    QPointer<VyxNetStreamSource> guard(source);
    source->setUrl(QStringLiteral("http://127.0.0.1:%1/bars.mp4").arg(server.serverPort()));
    source->startThread();
    QTRY_VERIFY_WITH_TIMEOUT(!source->latestImage().isNull(), kFirstFrameTimeoutMs);
    const QImage frame = source->latestImage();
    QCOMPARE(frame.size(), QSize(640, 360));
    QVERIFY(server.requests() >= 1);
    source->stopCapture();
    QTRY_VERIFY(guard.isNull());
    QVERIFY(VyxContext::instance()->players().isEmpty());
}

// With the log open down to libvlc's own messages, an address with a user name
// and password plays, and the password appears nowhere in the log.
void TestVyxNetStreamSource::credentialsNeverReachTheLog()
{
    HttpFileServer server(m_video);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QByteArray text;
    {
        CapturedLog log(VyxLog::Verbose);
        auto *source = new VyxNetStreamSource;
        QPointer<VyxNetStreamSource> guard(source);
        source->setUrl(QStringLiteral("http://lecturer:S3cretPa55@127.0.0.1:%1/bars.mp4").arg(server.serverPort()));
        source->startThread();
        QTRY_VERIFY_WITH_TIMEOUT(!source->latestImage().isNull(), kFirstFrameTimeoutMs);
        source->stopCapture();
        QTRY_VERIFY(guard.isNull());
        text = log.text();
    }
    QVERIFY2(text.contains("http://***@127.0.0.1"), text.left(3000).constData());
    for (const QByteArray &line : text.split(10)) if (line.contains("S3cretPa55")) qWarning("%s", line.constData());
    QVERIFY(!text.contains("S3cretPa55"));
    QVERIFY(!text.contains("lecturer"));
}

void TestVyxNetStreamSource::causeOfNoPictureIsLearned_data()
{
    QTest::addColumn<QString>("server");  // "python", "silent", "stalled" or "none"
    QTest::addColumn<QString>("address");  // a file name on the server, or a whole address with %1 for the port
    QTest::addColumn<int>("cause");
    QTest::addColumn<bool>("picture");
    const int unreachable = int(VyxNoPictureCause::Unreachable);
    const int unplayable = int(VyxNoPictureCause::Unplayable);
    QTest::newRow("refused http") << "none" << "http://127.0.0.1:%1/bars.mp4" << unreachable << false;
    QTest::newRow("refused rtmp") << "none" << "rtmp://127.0.0.1:%1/live/none" << unreachable << false;
    QTest::newRow("no answer") << "silent" << "http://127.0.0.1:%1/bars.mp4" << unreachable << false;
    QTest::newRow("answer without data") << "stalled" << "http://127.0.0.1:%1/bars.mp4"
                                         << int(VyxNoPictureCause::NoPictureYet) << false;
    // Answered, but the index lies after the media data and the server cannot seek.
    QTest::newRow("index at end, no ranges") << "python" << "index_at_end.mp4" << unplayable << false;
    QTest::newRow("missing file (404)") << "python" << "no_such_clip.mp4" << unplayable << false;
    QTest::newRow("sound only") << "python" << "tone.m4a" << int(VyxNoPictureCause::SoundOnly) << false;
    // The index first: the same server plays it.
    QTest::newRow("index first, no ranges") << "python" << "bars_640x360.mp4" << int(VyxNoPictureCause::Unknown)
                                            << true;
}

// What the player learned of an address that shows no picture, with real servers
// on 127.0.0.1: nobody there, a server that never answers, python's web server.
void TestVyxNetStreamSource::causeOfNoPictureIsLearned()
{
    QFETCH(QString, server);
    QFETCH(QString, address);
    QFETCH(int, cause);
    QFETCH(bool, picture);
    PlainHttpServer python(m_dir.path());
    QTcpServer local;  // silent: listens, and never reads nor answers; stalled: answers, sends no data
    QString url = address.arg(TestEnvironment::freeTcpPort());
    if (server == "python") {
        QVERIFY2(python.start(), qPrintable(python.error()));
        url = python.url(address);
    } else if (server == "silent" || server == "stalled") {
        QVERIFY(local.listen(QHostAddress::LocalHost, 0));
        url = address.arg(local.serverPort());
    }
    if (server == "stalled") {
        connect(&local, &QTcpServer::newConnection, &local, [&local] {
            while (QTcpSocket *socket = local.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: video/mp4\r\n\r\n");
                });
        });
    }
    auto *source = new VyxNetStreamSource;
    QPointer<VyxNetStreamSource> guard(source);
    source->setUrl(url);
    source->startThread();
    QTest::qWait(kNoticeMs);
    QTRY_COMPARE_WITH_TIMEOUT(int(source->noPictureCause()), cause, kCauseTimeoutMs);
    QCOMPARE(!source->latestImage().isNull(), picture);
    source->stopCapture();
    QTRY_VERIFY(guard.isNull());
}

QTEST_GUILESS_MAIN(TestVyxNetStreamSource)
#include "tst_VyxNetStreamSource.moc"
