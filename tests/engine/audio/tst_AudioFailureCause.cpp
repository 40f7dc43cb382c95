#include "MainWindowStandIn.h"
#include "CaptureTestSetup.h"
#include "PrivatePulseAudio.h"
#include "TestEnvironment.h"
#include "VyxAVQueue.h"
#include "VyxAudioCapture.h"
#include "VyxStreamHeaders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The microphone stops while the sound server still answers, and that server is
// not in the runtime folder (a session without XDG_RUNTIME_DIR, as root's, finding
// it through client.conf's default-server): the lecturer is told that the
// microphone stopped, not that no sound server runs.
class TestAudioFailureCause : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stoppedMicrophoneIsNamedAsSuch();

private:
    PrivatePulseAudio m_server;
    QTemporaryDir m_home;
};

namespace {
const int kCapturingWithinMs = 5000;
const int kPacketsOfCapture = 20;   // about half a second of AAC frames
const int kMessageWithinMs = 5000;
}

void TestAudioFailureCause::initTestCase()
{
    const QString why = CaptureTestSetup::onPrivateServer(m_server);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    // From here on the server is known only through the home's client.conf.
    const QByteArray server = qgetenv("PULSE_SERVER");
    qunsetenv("PULSE_SERVER");
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("PULSE_CLIENTCONFIG");
    qputenv("HOME", m_home.path().toUtf8());
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral(".config/pulse"))));
    QFile clientConf(m_home.filePath(QStringLiteral(".config/pulse/client.conf")));
    QVERIFY(clientConf.open(QIODevice::WriteOnly));
    clientConf.write("autospawn = no\ndefault-server = " + server + "\n");
    clientConf.close();
}

void TestAudioFailureCause::stoppedMicrophoneIsNamedAsSuch()
{
    MainWindowStandIn window;
    VyxAudioCapture capture;
    QCOMPARE(capture.startCapture(96000, 44100, 2, -1), VyxAudioCapture::kOk);
    QTRY_VERIFY_WITH_TIMEOUT(VyxAVQueue::instance()->size() >= kPacketsOfCapture, kCapturingWithinMs);

    // The microphone goes, as a pulled USB microphone goes; the server stays.
    const TestEnvironment::ProcessResult unloaded = TestEnvironment::run(
        QStringLiteral("pactl"), {QStringLiteral("unload-module"), QStringLiteral("module-null-sink")});
    QCOMPARE(unloaded.exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!window.errors.isEmpty(), kMessageWithinMs);
    QCOMPARE(window.errors.first(), QStringLiteral("audio capture error.\nthe microphone stopped"));
    QCOMPARE(capture.stopCapture(), 0);
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();
}

QTEST_GUILESS_MAIN(TestAudioFailureCause)
#include "tst_AudioFailureCause.moc"
