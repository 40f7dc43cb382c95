#include "CapturedLog.h"
#include "MediaFixtures.h"
#include "VyxLog.h"
#include "VyxVLCLog.h"
#include "VyxVLCPlayer.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>
#include <vlc/vlc.h>

namespace {
// Sends this process's standard output and error into a file until destroyed.
class CapturedConsole
{
public:
    CapturedConsole()
    {
        fflush(stdout);
        fflush(stderr);
        m_file = tmpfile();
        m_savedOut = dup(STDOUT_FILENO);
        m_savedErr = dup(STDERR_FILENO);
        dup2(fileno(m_file), STDOUT_FILENO);
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~CapturedConsole()
    {
        restore();
        fclose(m_file);
    }
    QByteArray finish()
    {
        restore();
        rewind(m_file);
        QByteArray text;
        char chunk[4096];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, m_file)) > 0)
            text.append(chunk, int(got));
        return text;
    }

private:
    void restore()
    {
        if (m_savedOut < 0)
            return;
        fflush(stdout);
        fflush(stderr);
        dup2(m_savedOut, STDOUT_FILENO);
        dup2(m_savedErr, STDERR_FILENO);
        close(m_savedOut);
        close(m_savedErr);
        m_savedOut = m_savedErr = -1;
    }
    FILE *m_file;
    int m_savedOut;
    int m_savedErr;
};

void playBriefly(const QString &path)
{
    QSharedPointer<VyxVLCPlayer> player = QSharedPointer<VyxVLCPlayer>::create();
    player->setMRL(path);
    player->setMediaType(VyxVLCPlayer::kMediaFile);
    if (player->start() == 0)
        QTest::qWait(700);
    player->stop();
}
}  // namespace

class TestVyxVLCLog : public QObject
{
    Q_OBJECT

private slots:
    void credentialsAreRemoved_data();
    void credentialsAreRemoved();
    void playedAddressSecretsAreMasked_data();
    void playedAddressSecretsAreMasked();
    void libvlcChatterStaysOffTheConsole();
    void libvlcMessagesReachOurVerboseLog();
    void messagesTellWhetherTheAddressWasReached_data();
    void messagesTellWhetherTheAddressWasReached();
};

void TestVyxVLCLog::credentialsAreRemoved_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rtsp user and password") << "rtsp://user:pass@10.0.0.5:554/live"
                                            << "rtsp://***@10.0.0.5:554/live";
    QTest::newRow("user only") << "http://user@host/a.mp4" << "http://***@host/a.mp4";
    QTest::newRow("@ inside the password") << "rtmp://u:p@ss@host/app/key" << "rtmp://***@host/app/key";
    QTest::newRow("inside a message") << "access: opening `rtsp://a:b@h/x' failed"
                                      << "access: opening `rtsp://***@h/x' failed";
    QTest::newRow("two addresses") << "from http://a:b@h1/ to rtsp://c:d@h2/"
                                   << "from http://***@h1/ to rtsp://***@h2/";
    QTest::newRow("no credentials") << "http://host/a@b.mp4" << "http://host/a@b.mp4";
    QTest::newRow("mail address, no URL") << "mail me@example.com" << "mail me@example.com";
    QTest::newRow("local path") << "/tmp/clip.mp4" << "/tmp/clip.mp4";
}

void TestVyxVLCLog::credentialsAreRemoved()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(VyxVLCLog::withoutCredentials(text), expected);
}

void TestVyxVLCLog::playedAddressSecretsAreMasked_data()
{
    QTest::addColumn<QString>("mrl");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("location without its scheme")
        << "rtsp://cam:Pw0rd@10.0.0.5/live" << "location='cam:Pw0rd@10.0.0.5/live'" << "location='***@10.0.0.5/live'";
    QTest::newRow("password alone") << "rtsp://cam:Pw0rd@10.0.0.5/live" << "auth with Pw0rd" << "auth with ***";
    QTest::newRow("percent-encoded password, decoded in the text")
        << "rtmp://u:p%40ss%2Fx@h/app" << "user u pass p@ss/x" << "user u pass ***";
    QTest::newRow("no credentials: text unchanged") << "http://host/a.mp4" << "path host/a.mp4" << "path host/a.mp4";
    QTest::newRow("local file") << "/tmp/a:b@c.mp4" << "opening /tmp/a:b@c.mp4" << "opening /tmp/a:b@c.mp4";
}

void TestVyxVLCLog::playedAddressSecretsAreMasked()
{
    QFETCH(QString, mrl);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(VyxVLCLog(mrl).clean(text), expected);
}

// libvlc's own console logger prints lines like "[0000563...] main ... error: ...";
// with its log routed through ours at low levels, none reach the console.
void TestVyxVLCLog::libvlcChatterStaysOffTheConsole()
{
    QTemporaryDir dir;
    const QString video = MediaFixtures::videoWithTone(dir.path(), 640, 360);
    QVERIFY2(!video.isEmpty(), qPrintable(MediaFixtures::lastError()));
    const QString corrupt = MediaFixtures::corruptFile(dir.path());
    CapturedConsole console;
    playBriefly(video);
    playBriefly(corrupt);
    playBriefly(MediaFixtures::missingFile(dir.path()));
    const QByteArray text = console.finish();
    static const QRegularExpression libvlcLine(QStringLiteral("^\\[[0-9a-f]{8,16}\\] "),
                                               QRegularExpression::MultilineOption);
    QVERIFY2(!QString::fromUtf8(text).contains(libvlcLine), text.constData());
    QVERIFY2(!text.contains("@ 0x"), text.constData());  // libavcodec's own lines
}

void TestVyxVLCLog::libvlcMessagesReachOurVerboseLog()
{
    QTemporaryDir dir;
    CapturedLog log(VyxLog::Verbose);
    playBriefly(MediaFixtures::corruptFile(dir.path()));
    QVERIFY2(log.text().contains("[libvlc]"), log.text().left(2000).constData());
}

// Messages as libvlc 3 writes them (object kind, level, text), and what they say
// about reaching the address.
void TestVyxVLCLog::messagesTellWhetherTheAddressWasReached_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<unsigned>("findings");
    const unsigned answered = VyxVLCLog::kServerAnswered;
    const unsigned failed = VyxVLCLog::kConnectionFailed;
    const int error = LIBVLC_ERROR;
    const int debug = LIBVLC_DEBUG;
    QTest::newRow("http access opened") << "stream" << debug << "using access module \"access\"" << answered;
    QTest::newRow("rtmp access opened") << "stream" << debug << "using access module \"avio\"" << answered;
    QTest::newRow("rtsp access-demux opened") << "demux" << debug << "using access_demux module \"live555\""
                                              << answered;
    QTest::newRow("HTTP error status") << "stream" << error << "HTTP 404 error" << answered;
    QTest::newRow("refused") << "stream" << error << "connection failed: Connection refused" << failed;
    QTest::newRow("cannot connect") << "stream" << error << "cannot connect to 127.0.0.1:1" << failed;
    QTest::newRow("unknown name") << "stream" << error
                                  << "cannot resolve no-such-host.invalid port 80 : Name or service not known"
                                  << failed;
    QTest::newRow("rtmp refused") << "stream" << error
                                  << "Failed to open rtmp://127.0.0.1:1/live/none: Connection refused" << failed;
    QTest::newRow("rtsp server") << "stream" << error << "Failed to connect to RTSP server 127.0.0.1:1" << failed;
    // Not about the address: a refusing sound server, a demuxer in doubt, debug chatter.
    QTest::newRow("sound server refused") << "audio output" << error
                                          << "PulseAudio server connection failure: Connection refused" << 0u;
    QTest::newRow("no index before data") << "stream" << error
                                          << "no moov before mdat and the stream is not seekable" << 0u;
    QTest::newRow("debug connection note") << "stream" << debug << "connection failed" << 0u;
    QTest::newRow("filter loaded") << "stream" << debug << "using stream_filter module \"prefetch\"" << 0u;
    QTest::newRow("decoder loaded") << "decoder" << debug << "using video decoder module \"avcodec\"" << 0u;
}

void TestVyxVLCLog::messagesTellWhetherTheAddressWasReached()
{
    QFETCH(QString, object);
    QFETCH(int, level);
    QFETCH(QString, text);
    QFETCH(unsigned, findings);
    QCOMPARE(VyxVLCLog::findingsOf(object.toUtf8().constData(), level, text), findings);
}

QTEST_GUILESS_MAIN(TestVyxVLCLog)
#include "tst_VyxVLCLog.moc"
