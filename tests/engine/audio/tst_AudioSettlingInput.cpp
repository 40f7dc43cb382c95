#include "CaptureTestSetup.h"
#include "MainWindowStandIn.h"
#include "PrivatePulseAudio.h"
#include "TestEnvironment.h"
#include "VyxAVQueue.h"
#include "VyxAudioCapture.h"
#include "VyxStreamHeaders.h"
#include "VyxTimestampBulider.h"

#include <QtTest>

// Inputs of a sound server that do not hand over their sound steadily. A null
// sink with rewinds (the one PulseAudio loads when it finds no sound card) renders
// two seconds ahead while idle: a capture on its monitor gets one block, then
// nothing for two seconds, then a steady flow. That input is the demo's when no
// microphone is plugged in, and it must broadcast. A test tone source renders two
// seconds at a time for as long as it runs: the lecturer is told so, by the
// input's name, rather than that the microphone stopped or raced.
class TestAudioSettlingInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void idleServersMonitorBroadcastsSteadily();
    void inputInBurstsIsNamed();

private:
    static bool pactl(const QStringList &arguments);

    PrivatePulseAudio m_server;
};

namespace {
// Long enough for the server to suspend its idle sinks (after 5 s), as before a
// lecturer's first Start.
const int kServerIdleMs = 7000;
const int kBroadcastMs = 15000;
// Sound the broadcast may lack after its start: the monitor's first pause.
const double kStartPauseMs = 2500;
// Measured over the last ten seconds, a steady input's sound keeps up with the clock.
const int kSteadySpanMs = 10000;
const double kSteadyToleranceMs = 500;
const int kMessageWithinMs = 5000;
}

bool TestAudioSettlingInput::pactl(const QStringList &arguments)
{
    return TestEnvironment::run(QStringLiteral("pactl"), arguments).exitCode == 0;
}

void TestAudioSettlingInput::initTestCase()
{
    const QString why = CaptureTestSetup::onPrivateServer(m_server);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
}

void TestAudioSettlingInput::cleanup()
{
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();
}

void TestAudioSettlingInput::idleServersMonitorBroadcastsSteadily()
{
    // As a server started with its own configuration: idle sinks are suspended.
    QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-suspend-on-idle")}));
    QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=idle_sink")}));
    QVERIFY(pactl({QStringLiteral("set-default-source"), QStringLiteral("idle_sink.monitor")}));
    QTest::qWait(kServerIdleMs);

    MainWindowStandIn window;
    VyxAudioCapture capture;
    QCOMPARE(capture.startCapture(96000, 44100, 2, -1), VyxAudioCapture::kOk);
    VyxTimestampBulider *clock = VyxAVQueue::instance()->timestampBuilder();
    QTest::qWait(kBroadcastMs - kSteadySpanMs);
    const double soundBeforeMs = clock->nextAudioTime();
    QTest::qWait(kSteadySpanMs);
    const double soundAfterMs = clock->nextAudioTime();
    QCOMPARE(window.errors, QStringList());
    QCOMPARE(capture.stopCapture(), 0);

    QVERIFY2(soundAfterMs >= kBroadcastMs - kStartPauseMs, qPrintable(QString::number(soundAfterMs)));
    QVERIFY2(qAbs(soundAfterMs - soundBeforeMs - kSteadySpanMs) <= kSteadyToleranceMs,
             qPrintable(QStringLiteral("%1 ms of sound in %2 ms").arg(soundAfterMs - soundBeforeMs).arg(kSteadySpanMs)));
}

void TestAudioSettlingInput::inputInBurstsIsNamed()
{
    QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-sine-source"), QStringLiteral("source_name=tone"),
                   QStringLiteral("frequency=440")}));
    QVERIFY(pactl({QStringLiteral("set-default-source"), QStringLiteral("tone")}));

    MainWindowStandIn window;
    VyxAudioCapture capture;
    QCOMPARE(capture.startCapture(96000, 44100, 2, -1), VyxAudioCapture::kOk);
    QTRY_VERIFY_WITH_TIMEOUT(!window.errors.isEmpty(), kMessageWithinMs);
    QCOMPARE(window.errors.first(),
             QStringLiteral("audio capture error.\nthe input \"Sine source at 440 Hz\" delivers its sound in bursts "
                            "of a second or more instead of steadily; choose another input under Device in the "
                            "settings, or as the system's sound input"));
    QCOMPARE(capture.stopCapture(), 0);
}

QTEST_GUILESS_MAIN(TestAudioSettlingInput)
#include "tst_AudioSettlingInput.moc"
