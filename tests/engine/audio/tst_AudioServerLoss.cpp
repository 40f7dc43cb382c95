#include "CapturedStderr.h"
#include "MainWindowStandIn.h"
#include "MOption.h"
#include "PrivatePulseAudio.h"
#include "VyxAVQueue.h"
#include "VyxAudioCapture.h"
#include "VyxLog.h"
#include "VyxStreamHeaders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include <sys/resource.h>

// The sound server dies in the middle of a broadcast. A process of its own: ALSA
// reads its configuration once per process, and this one talks to a server of the
// test's own, which the test kills.
class TestAudioServerLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void killedServerEndsCaptureWithItsCause();

private:
    PrivatePulseAudio m_server;
};

namespace {

const int kCapturingWithinMs = 5000;
const int kMessageWithinMs = 2000;        // what the lecturer is promised
const int kIdleWindowMs = 1000;
const qint64 kIdleCpuUs = 100 * 1000;     // a tenth of a core: nothing spins
const int kMaxStderrLines = 20;           // a handful of lines, never a flood

qint64 processCpuUs()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec
           + usage.ru_stime.tv_usec;
}

}  // namespace

void TestAudioServerLoss::initTestCase()
{
    VyxLog::instance()->setLevel(VyxLog::Error);
    if (!QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*c")}, QDir::System).isEmpty())
        QSKIP("this machine has a capture sound card, which ALSA would open without a server");
    if (!m_server.start())
        QSKIP(qPrintable(m_server.error()));
    MOption::instance()->setOption(QStringLiteral("AAC"), QStringLiteral("format"), QStringLiteral("audio"));
}

void TestAudioServerLoss::cleanup()
{
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();
}

// The message names the cause within two seconds, the capture ends by itself, no
// more packets are queued, the process goes idle and standard error sees a few
// lines at most.
void TestAudioServerLoss::killedServerEndsCaptureWithItsCause()
{
    MainWindowStandIn window;
    VyxAudioCapture capture;
    QCOMPARE(capture.startCapture(96000, 44100, 2, -1), VyxAudioCapture::kOk);
    QTRY_VERIFY_WITH_TIMEOUT(VyxAVQueue::instance()->size() >= 20, kCapturingWithinMs);

    CapturedStderr standardError;
    QElapsedTimer sinceKill;
    m_server.kill();
    sinceKill.start();
    QTRY_VERIFY_WITH_TIMEOUT(!window.errors.isEmpty(), kMessageWithinMs);
    QCOMPARE(window.errors.first(), QStringLiteral("audio capture error.\nno sound server is running"));
    QTRY_VERIFY_WITH_TIMEOUT(!capture.isRunning(), kMessageWithinMs);

    const int queued = VyxAVQueue::instance()->size();
    const qint64 cpuBefore = processCpuUs();
    QTest::qWait(kIdleWindowMs);   // a window of time is what idleness is measured over
    QVERIFY2(processCpuUs() - cpuBefore < kIdleCpuUs, "the process keeps a core busy after the loss");
    QCOMPARE(VyxAVQueue::instance()->size(), queued);
    QCOMPARE(window.errors.size(), 1);
    const int lines = standardError.text().count('\n');
    QVERIFY2(lines <= kMaxStderrLines, standardError.text().left(2000).constData());
    QCOMPARE(capture.stopCapture(), 0);
}

QTEST_GUILESS_MAIN(TestAudioServerLoss)
#include "tst_AudioServerLoss.moc"
