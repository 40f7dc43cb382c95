/*
 * Checks how publishing URLs are vetted and masked before they reach logs. `redacted` compares
 * `VyxRtmpUrl::redacted` with the expected log form of each URL. `acceptance` checks the verdict
 * of `isAcceptable` and that its reason is filled only on rejection. `libraryLinesAreMasked`
 * registers a URL's secret parts with the log bridge and points the console log at a temporary
 * file. It then feeds library-style lines through `libraryLog`, restores stdout, drops the secrets
 * and reads back what was written.
 */
#include "VyxLog.h"
#include "VyxRtmpLogBridge.h"
#include "VyxRtmpUrl.h"

#include <QtTest>
#include <cstdarg>

// The publishing URL comes from the network and carries the stream key: which URLs
// are accepted, and that logs show only scheme, host, port and application.
class TestRtmpUrl : public QObject
{
    Q_OBJECT

private slots:
    void redacted_data();
    void redacted();
    void acceptance_data();
    void acceptance();
    void libraryLinesAreMasked();
};

namespace {

// Feeds one line to the bridge the way the library's callback does.
void libraryLog(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Packs its variadic arguments into a `va_list` for `VyxRtmpLogBridge::logLine`; the format
// attribute lets the compiler check each call's arguments against its format.
void libraryLog(int level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    VyxRtmpLogBridge::logLine(level, format, args);
    va_end(args);
}

}  // namespace

void TestRtmpUrl::redacted_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    // With no port given, 1935 is filled in, and everything after the application becomes `***`.
    QTest::newRow("stream key") << "rtmp://push.example.com/live/abc123" << "rtmp://push.example.com:1935/live/***";
    QTest::newRow("port and query") << "rtmp://10.0.0.1:1936/live/room?sign=deadbeef&t=1"
                                    << "rtmp://10.0.0.1:1936/live/***";
    QTest::newRow("query right after the application") << "rtmp://h/live?key=1" << "rtmp://h:1935/live/***";
    // Only the first path segment is kept as the application; the instance and key are both
    // masked.
    QTest::newRow("application instance") << "rtmp://h/app/inst/key" << "rtmp://h:1935/app/***";
    // Credentials before `@` never appear in the masked form.
    QTest::newRow("user and password") << "rtmp://user:pw@h/live/key" << "rtmp://h:1935/live/***";
    // With no stream part there is nothing to mask, and the given port is kept.
    QTest::newRow("no stream") << "rtmp://h:2000/live" << "rtmp://h:2000/live";
    QTest::newRow("rtmps default port") << "rtmps://h/live/k" << "rtmps://h:443/live/***";
    // Input that does not parse as a URL is masked whole.
    QTest::newRow("not a URL") << "abc secret" << "***";
}

void TestRtmpUrl::redacted()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    QCOMPARE(VyxRtmpUrl::redacted(url), expected);
}

void TestRtmpUrl::acceptance_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("rtmp") << QByteArray("rtmp://127.0.0.1:1935/live/key") << true;
    QTest::newRow("rtmps") << QByteArray("rtmps://h/live/key") << true;
    QTest::newRow("rtmpt") << QByteArray("rtmpt://h/live/key") << true;
    QTest::newRow("upper-case scheme") << QByteArray("RTMP://h/live/key") << true;
    // A blank after the path would carry library options, so the URL is rejected.
    QTest::newRow("library options") << QByteArray("rtmp://h/live/key swfUrl=x socks=1.2.3.4:1080") << false;
    QTest::newRow("trailing newline") << QByteArray("rtmp://h/live/key\n") << false;
    QTest::newRow("http") << QByteArray("http://h/live/key") << false;
    QTest::newRow("rtmpe") << QByteArray("rtmpe://h/live/key") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("no host") << QByteArray("rtmp:///live/key") << false;
}

void TestRtmpUrl::acceptance()
{
    QFETCH(QByteArray, url);
    QFETCH(bool, accepted);
    QString reason;
    QCOMPARE(VyxRtmpUrl::isAcceptable(url, &reason), accepted);
    QCOMPARE(reason.isEmpty(), accepted);
    // Each URL here uses `key` as its stream part, so a reason never quotes it.
    QVERIFY(!reason.contains(QLatin1String("key")));
}

void TestRtmpUrl::libraryLinesAreMasked()
{
    const QByteArray url("rtmp://127.0.0.1:1935/live/room-42?token=s3cr3t");
    const QList<QByteArray> secrets = VyxRtmpUrl::secretParts(url);
    VyxRtmpLogBridge::addSecrets(secrets);
    FILE *captured = tmpfile();
    QVERIFY(captured != nullptr);
    VyxLog::instance()->setConsoleStream(captured);
    // Verbose level keeps the debug-level library line that is expected below.
    VyxLog::instance()->setLevel(VyxLog::Verbose);
    libraryLog(4 /* debug */, "Parsed playpath: %s", "room-42?token=s3cr3t");
    libraryLog(1 /* error */, "connect to %s failed", url.constData());
    libraryLog(6 /* hex dumps and below: never routed */, "%s", "room-42");
    // Restored before the file is closed below, so later logging never writes to a closed stream.
    VyxLog::instance()->setConsoleStream(stdout);
    VyxRtmpLogBridge::removeSecrets(secrets);
    rewind(captured);
    char buffer[8192] = {0};
    const size_t got = fread(buffer, 1, sizeof(buffer) - 1, captured);
    fclose(captured);
    const QByteArray text(buffer, int(got));
    QVERIFY2(text.contains("[verbose][librtmp]Parsed playpath: ***"), text.constData());
    // A logged URL is masked the same way `redacted` masks it.
    QVERIFY2(text.contains("[info][librtmp]connect to rtmp://127.0.0.1:1935/live/*** failed"), text.constData());
    // Neither the playpath nor the token may show in any line, including the level-6 one.
    QVERIFY2(!text.contains("room-42") && !text.contains("s3cr3t"), text.constData());
}

QTEST_GUILESS_MAIN(TestRtmpUrl)
#include "tst_RtmpUrl.moc"
