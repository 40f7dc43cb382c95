// Publishing driven from the main window as a user drives it: the start button
// runs the room chooser against the demo web service, the chosen room's URL goes
// to a local nginx-rtmp; the start button then pauses and resumes, the stop button
// stops. The status line shows the live rates, and the stream carries the scene
// that was shown when publishing ran.

#include "AppTestSources.h"
#include "WindowTestSupport.h"
#include "ServiceTestSupport.h"
#include "WidgetTestSupport.h"

#include "FlvChecks.h"
#include "NginxRtmpServer.h"
#include "VyxImageProcess.h"
#include "VyxImageProcessThread.h"
#include "VyxMainWindow.h"
#include "VyxPixmapItem.h"
#include "VyxPublishPause.h"
#include "VyxSceneThumbNail.h"
#include "VyxSceneWidget.h"
#include "WebApi.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <memory>

bool SolidSource::deletedWhileListed = false;

using namespace ServiceTestSupport;
using namespace WindowTestSupport;

namespace {

const QSize kOutput(320, 240);
const int kFps = 10;
const int kWaitMs = 15000;
const int kPublishMs = 3000;
const QColor kPublishedColor(40, 170, 90);

void writeSettings()
{
    WidgetTestSupport::resetSettings();
    MOption *options = MOption::instance();
    options->setOption(kOutput, "res", "encoder");
    options->setOption(kFps, "fps", "encoder");
    options->setOption(800, "bitrate", "encoder");
    options->setOption(2, "KeyFrameInterval", "x264");
    options->setOption("AAC", "format", "audio");
    options->setOption(44100, "sample_rate", "audio");
    options->setOption("Stereo", "channels", "audio");
    options->setOption(96, "bitrate", "audio");
    options->setOption(-1, "dev_id", "audio");
    options->setOption("false", "save_enabled", "Video_Save");
}

// The centre pixel of the recording's first decoded picture.
QColor firstPictureCentre(const QString &flv)
{
    const auto decoded = TestEnvironment::run("ffmpeg", {"-v", "error", "-i", flv, "-frames:v", "1", "-f", "rawvideo",
                                                         "-pix_fmt", "rgb24", "-"});
    const QByteArray rgb = decoded.standardOutput;
    const int offset = ((kOutput.height() / 2) * kOutput.width() + kOutput.width() / 2) * 3;
    if (rgb.size() < offset + 3)
        return QColor();
    return QColor(uchar(rgb[offset]), uchar(rgb[offset + 1]), uchar(rgb[offset + 2]));
}

bool near(const QColor &a, const QColor &b)
{
    const int tolerance = 24;  // H.264 and the colour conversions move a flat colour a little
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

class TestMainWindowPublishing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startPauseResumeStopFromTheButtons();

private:
    QToolButton *button(const char *name) { return window->findChild<QToolButton *>(name); }
    int status() { return button("startBtn")->property("status").toInt(); }

    std::unique_ptr<VyxMainWindow> window;
};

void TestMainWindowPublishing::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("OSTRO_TEST_AUDIO_SERVER"))
        QSKIP("needs the private audio server of scripts/headless-session.sh");
    for (const char *tool : {"ffprobe", "ffmpeg", "flvmeta"}) {
        if (TestEnvironment::findTool(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
    TestEnvironment::prepareProcess();
}

void TestMainWindowPublishing::startPauseResumeStopFromTheButtons()
{
    writeSettings();
    NginxRtmpServer nginx;
    QVERIFY2(nginx.start(), qPrintable(nginx.error()));
    // As after a login: the service's user id and token sign the room requests.
    setApiUserId(testAccount().serviceUserId);
    setApiPassword(testAccount().token);
    DemoWebService service;
    startService(&service);
    service.setRooms({DemoRoom{"7", "Alpha", nginx.rtmpUrl("lecture"), 3, "0"}});

    window = std::make_unique<VyxMainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The third scene, shown, is the one published.
    VyxSceneWidget *page = window->scenePage();
    QTest::mouseClick(page->thumbnails()->item(2), Qt::LeftButton);
    auto *source = new SolidSource(QSize(64, 48), kPublishedColor);
    page->currentImageProcess()->addSource(source, 0, 0, 640, 480);

    bool chose = false;
    answerNextModal([&chose](QWidget *dialog) {
        auto *rooms = dialog->findChild<QComboBox *>("comboBoxRoomList");
        auto *ok = dialog->findChild<QPushButton *>("pushButtonOK");
        if (rooms == nullptr || ok == nullptr)
            return;
        QTRY_VERIFY_WITH_TIMEOUT(rooms->isVisible() && rooms->count() == 1, kWaitMs);
        chose = true;
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(button("startBtn"), Qt::LeftButton);
    QVERIFY(chose);
    QCOMPARE(status(), 1);
    QVERIFY(button("stopBtn")->isEnabled());

    // The publishing thread's statistics reach the status line.
    auto *statusLine = window->findChild<QLabel *>("statusLabel");
    QTRY_VERIFY_WITH_TIMEOUT(statusLine->text().contains("kbps") && !statusLine->text().contains("V: 0 kbps"),
                             kWaitMs);
    QTest::qWait(kPublishMs);

    QTest::mouseClick(button("startBtn"), Qt::LeftButton);
    QCOMPARE(status(), 2);
    QVERIFY(publishPaused.load());
    QVERIFY(button("stopBtn")->isEnabled());
    QTest::mouseClick(button("startBtn"), Qt::LeftButton);
    QCOMPARE(status(), 1);
    QVERIFY(!publishPaused.load());
    QTest::qWait(1000);

    // Paused, then stopped: the stop ends the pause, so the scenes and the layout
    // editor live again, and no stale rates stay in the status line.
    QTest::mouseClick(button("startBtn"), Qt::LeftButton);
    QCOMPARE(status(), 2);
    QTest::mouseClick(button("stopBtn"), Qt::LeftButton);
    QCOMPARE(status(), 0);
    QVERIFY(!button("stopBtn")->isEnabled());
    QVERIFY(!publishPaused.load());
    QCOMPARE(statusLine->text(), QString());
    VyxImageProcess *editor = page->currentImageProcess();
    VyxImageProcessThread *composition = page->currentProcessThread();
    const QRect before = composition->sourceItems().first().rect;
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    for (int step = 0; step < 4; ++step)  // the preview is larger than the 320 px output
        QTest::keyClick(editor, Qt::Key_Right);
    QVERIFY(composition->sourceItems().first().rect.left() > before.left());
    // Deleting the source empties the scene: the thumbnail follows, composition
    // is not frozen.
    VyxPixmapItem *thumbnail = page->thumbnails()->item(2);
    auto thumbnailCentre = [thumbnail]() {
        return thumbnail->grab().toImage().pixelColor(thumbnail->width() / 2, thumbnail->height() / 2);
    };
    QVERIFY(near(thumbnailCentre(), kPublishedColor));
    QTest::keyClick(editor, Qt::Key_Delete);
    QVERIFY(composition->sourceItems().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!near(thumbnailCentre(), kPublishedColor), kWaitMs);
    window.reset();
    nginx.stop();

    const QStringList recordings = nginx.recordings();
    QCOMPARE(recordings.size(), 1);
    QString why;
    QVERIFY2(FlvChecks::fullCheck(recordings.first(), {"h264", "aac"}, kPublishMs / 1000.0, &why), qPrintable(why));
    const QColor centre = firstPictureCentre(recordings.first());
    QVERIFY2(near(centre, kPublishedColor), qPrintable(centre.name()));
    QFile::remove(WebApiSettings::filePath());
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestMainWindowPublishing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainWindowPublishing.moc"
