// Sound and picture meet in the broadcast at the moment they were played or
// captured: nginx's recording of a flash-and-beep stimulus, read with ffmpeg,
// has each beep near its flash. The bound is loose on purpose (a regression to
// arrival-order mixing or to the picture current when a placeholder comes due
// lands well outside it); the figures themselves come from bench_av_sync.

#include "AvSyncRun.h"
#include "MainWindowStandIn.h"
#include "NginxRtmpServer.h"
#include "TestEnvironment.h"
#include "VyxLog.h"

#include <QFile>
#include <QtTest>

namespace {
const double kOffsetBoundMs = 80.0;
const int kPublishSeconds = 6;
}

class TestAvSync : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void beepMeetsFlash_data();
    void beepMeetsFlash();
};

void TestAvSync::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server (run inside scripts/headless-session.sh)");
    if (qEnvironmentVariableIsEmpty("OSTRO_TEST_AUDIO_SERVER"))
        QSKIP("needs the private audio server of scripts/headless-session.sh");
    for (const char *tool : {"nginx", "ffmpeg", "pactl"}) {
        if (TestEnvironment::findTool(QString::fromLatin1(tool)).isEmpty()
            && !QFile::exists(QStringLiteral("/usr/sbin/%1").arg(QLatin1String(tool))))
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
    TestEnvironment::prepareProcess();
    VyxLog::instance()->setLevel(VyxLog::Warn);
}

void TestAvSync::beepMeetsFlash_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("audioFormat");
    QTest::addColumn<bool>("clipBeforePublishing");
    const int media = int(AvSyncRun::Source::MediaFile);
    const int screen = int(AvSyncRun::Source::ScreenAndMicrophone);
    QTest::newRow("media file, AAC, clip started before publishing") << media << "AAC" << true;
    QTest::newRow("media file, MP3, clip started after publishing") << media << "MP3" << false;
    QTest::newRow("screen and microphone, AAC") << screen << "AAC" << false;
}

void TestAvSync::beepMeetsFlash()
{
    QFETCH(int, source);
    QFETCH(QString, audioFormat);
    QFETCH(bool, clipBeforePublishing);
    MainWindowStandIn mainWindow;
    NginxRtmpServer nginx;
    QVERIFY2(nginx.start(), qPrintable(nginx.error()));
    AvSyncRun::Options options;
    options.source = AvSyncRun::Source(source);
    options.audioFormat = audioFormat;
    options.clipBeforePublishing = clipBeforePublishing;
    options.publishSeconds = kPublishSeconds;
    AvSyncProbe::Figures figures;
    QString why;
    const bool measured = AvSyncRun::measure(options, nginx, &figures, &why);
    nginx.stop();
    QVERIFY2(measured, qPrintable(why));
    qInfo("%s", qPrintable(AvSyncProbe::describe(figures)));
    QVERIFY2(figures.pairs >= kPublishSeconds - 2, qPrintable(AvSyncProbe::describe(figures)));
    QVERIFY2(std::fabs(figures.medianMs) <= kOffsetBoundMs, qPrintable(AvSyncProbe::describe(figures)));
    QVERIFY2(mainWindow.errors.isEmpty(), qPrintable(mainWindow.errors.join('\n')));
}

QTEST_MAIN(TestAvSync)
#include "tst_AvSync.moc"
