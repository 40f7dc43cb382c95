#include "CaptureTestSetup.h"
#include "PrivatePulseAudio.h"
#include "VyxAVQueue.h"
#include "VyxAudioCapture.h"
#include "VyxStreamHeaders.h"

#include <QScopedPointer>
#include <QTemporaryDir>
#include <QtTest>

// A sound server that comes up while the capturer runs: the lecturer presses
// start, is told that no sound server runs, starts one and presses start again.
// A process of its own, so that its first try really finds no server: what the
// audio library and ALSA read at that first try must not outlive it.
class TestAudioServerLater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startWorksOnceServerIsUp_data();
    void startWorksOnceServerIsUp();

private:
    QTemporaryDir m_nowhere;
};

namespace {
const int kCapturingWithinMs = 5000;
const int kPacketsOfCapture = 20;   // about half a second of AAC frames
}

void TestAudioServerLater::initTestCase()
{
    const QString why = CaptureTestSetup::withoutCaptureCard();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
}

// Every row begins with no server anywhere this process looks.
void TestAudioServerLater::init()
{
    qputenv("PULSE_SERVER", "unix:" + m_nowhere.filePath(QStringLiteral("no-such-socket")).toUtf8());
}

void TestAudioServerLater::cleanup()
{
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();
}

// The main window makes a new capture for every start; a capture started twice
// must behave the same.
void TestAudioServerLater::startWorksOnceServerIsUp_data()
{
    QTest::addColumn<bool>("newCaptureForSecondStart");
    QTest::newRow("a new capture for the second start") << true;
    QTest::newRow("the same capture started again") << false;
}

void TestAudioServerLater::startWorksOnceServerIsUp()
{
    QFETCH(bool, newCaptureForSecondStart);
    QScopedPointer<VyxAudioCapture> capture(new VyxAudioCapture);
    QCOMPARE(capture->startCapture(96000, 44100, 2, -1), VyxAudioCapture::kDeviceError);
    QCOMPARE(capture->startFailureCause(), QStringLiteral("no sound server is running"));
    QVERIFY(VyxAudioCapture::listInputDevices().isEmpty());
    capture->stopCapture();
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();

    PrivatePulseAudio server;
    if (!server.start())
        QSKIP(qPrintable(server.error()));
    QVERIFY2(!VyxAudioCapture::listInputDevices().isEmpty(), "the settings page would still list no microphone");
    if (newCaptureForSecondStart)
        capture.reset(new VyxAudioCapture);
    QCOMPARE(capture->startCapture(96000, 44100, 2, -1), VyxAudioCapture::kOk);
    QTRY_VERIFY_WITH_TIMEOUT(VyxAVQueue::instance()->size() >= kPacketsOfCapture, kCapturingWithinMs);
    QCOMPARE(capture->stopCapture(), 0);
}

QTEST_GUILESS_MAIN(TestAudioServerLater)
#include "tst_AudioServerLater.moc"
