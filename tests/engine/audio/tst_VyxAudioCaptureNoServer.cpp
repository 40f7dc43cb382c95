#include "MOption.h"
#include "VyxAVQueue.h"
#include "VyxAudioCapture.h"
#include "VyxLog.h"
#include "VyxStreamHeaders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The capture with no audio server reachable. A process of its own, whose
// PULSE_SERVER names a socket that does not exist, away from the session's server.
class tst_VyxAudioCaptureNoServer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_nowhere;

private slots:
    void initTestCase()
    {
        VyxLog::instance()->setLevel(VyxLog::Error);
        if (!QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*c")}, QDir::System).isEmpty())
            QSKIP("this machine has a capture sound card, which ALSA would open without a server");
        // An explicit server that does not exist: nothing to reach, and no autospawn.
        qputenv("PULSE_SERVER", "unix:" + m_nowhere.filePath("no-such-socket").toUtf8());
    }

    void cleanup()
    {
        VyxAVQueue::destroyInstance();
        VyxStreamHeaders::instance()->clear();
    }

    // The start reports 201 without crashing, the AAC sequence header is already
    // stored, and stopping twice is harmless.
    void startGives201_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("hasHeader");
        QTest::newRow("AAC") << "AAC" << true;
        QTest::newRow("MP3") << "MP3" << false;
    }
    void startGives201()
    {
        QFETCH(QString, format);
        QFETCH(bool, hasHeader);
        MOption::instance()->setOption(format, QStringLiteral("format"), QStringLiteral("audio"));
        VyxAudioCapture capture;
        QCOMPARE(capture.startCapture(96000, 44100, 2, -1), 201);
        QCOMPARE(capture.startFailureCause(), QStringLiteral("no sound server is running"));
        QCOMPARE(VyxStreamHeaders::instance()->audioSh != nullptr, hasHeader);
        // The main window starts the thread anyway: with an encoder but no device
        // it waits until stopped.
        capture.startThread();
        QTest::qWait(100);
        QVERIFY(capture.isRunning());
        capture.stop();
        QVERIFY(capture.wait(5000));
        QCOMPARE(capture.stopCapture(), 0);
        QCOMPARE(capture.stopCapture(), 0);
        QCOMPARE(VyxAVQueue::instance()->size(), 0);
    }

    void listInputDevicesReturns()
    {
        QVERIFY(VyxAudioCapture::listInputDevices().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_VyxAudioCaptureNoServer)
#include "tst_VyxAudioCaptureNoServer.moc"
