#include "MainWindowStandIn.h"
#include "PublishTestSetup.h"
#include "TestEnvironment.h"
#include "VyxAVQueue.h"
#include "VyxLog.h"
#include "VyxRtmpSendThread.h"

#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

// Publishing to a server whose name does not resolve, in a network and mount
// namespace of this process's own: only a loopback device, and a resolv.conf that
// sends every look-up to 127.0.0.1, where the test decides whether a name server
// answers at all. Nothing leaves the machine.
class TestRtmpNameResolution : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void unknownNameIsReportedWithItsCause();
    void stopDuringAHangingLookUpReturnsWithinASecond();
    void hangingLookUpEndsWithItsCause();

private:
    void publishToUnknownNameUntilItFails();
};

namespace {

const int kStopWithinMs = 1000;
// The look-up gives up after the stall time-out (15 s) at the latest; the
// system's resolver may give up sooner.
const int kLookUpGivesUpWithinMs = 20000;
const char kUnknownHostUrl[] = "rtmp://lecture-server.invalid:1935/live/room";
const char kNameCause[] = "translate data error.\nthe server's name does not resolve";

bool g_isolated = false;
QString g_isolationError;

bool run(const QString &program, const QStringList &arguments)
{
    return TestEnvironment::run(program, arguments, 10000).exitCode == 0;
}

// Before any thread exists: the namespaces are the calling thread's, and every
// thread made later inherits them.
void isolate()
{
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
        g_isolationError = QStringLiteral("unshare: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        g_isolationError = QStringLiteral("cannot make the mounts private");
        return;
    }
    static QTemporaryFile resolvConf;
    if (!resolvConf.open() || resolvConf.write("nameserver 127.0.0.1\noptions timeout:2 attempts:2\n") <= 0) {
        g_isolationError = QStringLiteral("cannot write a resolv.conf");
        return;
    }
    resolvConf.flush();
    if (mount(resolvConf.fileName().toUtf8().constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
        g_isolationError = QStringLiteral("cannot bind a resolv.conf");
        return;
    }
    g_isolated = true;
}

// A name server on 127.0.0.1:53 that takes every query and answers none.
class SilentNameServer
{
public:
    SilentNameServer()
    {
        m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bound = m_socket >= 0 && bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    }
    ~SilentNameServer() { close(m_socket); }
    bool isBound() const { return m_bound; }
    // True once a query has come (and been swallowed) within timeoutMs.
    bool waitForQuery(int timeoutMs)
    {
        pollfd waiting{m_socket, POLLIN, 0};
        char buffer[512];
        return poll(&waiting, 1, timeoutMs) == 1 && recv(m_socket, buffer, sizeof(buffer), 0) > 0;
    }

private:
    int m_socket = -1;
    bool m_bound = false;
};

}  // namespace

void TestRtmpNameResolution::initTestCase()
{
    if (!g_isolated)
        QSKIP(qPrintable(QStringLiteral("no private namespaces here: ") + g_isolationError));
    QVERIFY(run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")}));
    TestEnvironment::prepareProcess();
    VyxLog::instance()->setLevel(VyxLog::Error);
    PublishTestSetup::useFixtureSettings();
    PublishTestSetup::setRecording(false, QString());
}

void TestRtmpNameResolution::cleanup()
{
    VyxAVQueue::destroyInstance();
}

// No name server at all: the look-up fails at once and the box says why.
void TestRtmpNameResolution::unknownNameIsReportedWithItsCause()
{
    publishToUnknownNameUntilItFails();
}

// Publishes to a name that does not resolve until the look-up gives up; the box
// then says why.
void TestRtmpNameResolution::publishToUnknownNameUntilItFails()
{
    MainWindowStandIn window;
    VyxAVQueue::instance();
    VyxRtmpSendThread thread;
    thread.setUrl(QString::fromLatin1(kUnknownHostUrl));
    thread.startThread();
    QVERIFY(thread.wait(kLookUpGivesUpWithinMs));
    QTRY_COMPARE(window.errors, QStringList{QString::fromUtf8(kNameCause)});
}

void TestRtmpNameResolution::stopDuringAHangingLookUpReturnsWithinASecond()
{
    SilentNameServer nameServer;
    QVERIFY(nameServer.isBound());
    MainWindowStandIn window;
    VyxAVQueue::instance();
    VyxRtmpSendThread thread;
    thread.setUrl(QString::fromLatin1(kUnknownHostUrl));
    thread.startThread();
    QVERIFY(nameServer.waitForQuery(5000));
    thread.stop();
    QVERIFY(thread.wait(kStopWithinMs));
    QCoreApplication::processEvents();
    QVERIFY(window.errors.isEmpty());   // the user stopped it: nothing failed
}

void TestRtmpNameResolution::hangingLookUpEndsWithItsCause()
{
    SilentNameServer nameServer;
    QVERIFY(nameServer.isBound());
    publishToUnknownNameUntilItFails();
}

int main(int argc, char **argv)
{
    isolate();
    QCoreApplication app(argc, argv);
    TestRtmpNameResolution test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RtmpNameResolution.moc"
