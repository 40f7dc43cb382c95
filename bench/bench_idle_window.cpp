// Prints the CPU cost of the capturer's idle main window: four scenes composing at
// 1280x720 (the four composition threads) plus the thumbnail tick that copies
// every scene's frame ten times a second and the layout editors' repaints. No
// publishing runs. Measured as process CPU seconds per wall-clock second (1.0 is
// one core busy), with empty scenes and with one picture source in every scene.

#include "MOption.h"
#include "VyxLog.h"
#include "MProgramDir.h"
#include "VyxImageProcess.h"
#include "VyxMainWindow.h"
#include "VyxPictureSource.h"
#include "VyxPixmapItem.h"
#include "VyxSceneThumbNail.h"
#include "VyxSceneWidget.h"
#include "X11GlIntegration.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <ctime>

namespace {
const QSize kOutput(1280, 720);
// Long enough for the 100 ms thumbnail tick and the 60 ms preview refresh to
// average out; the warm-up lets the first frames and pixmaps be made.
const int kWarmUpMs = 1000;
const int kMeasureMs = 5000;

// The process's resident memory (VmRSS) in kilobytes.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

double cpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

QString writePicture()
{
    QImage picture(kOutput, QImage::Format_RGB888);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, kOutput.width(), kOutput.height());
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(230, 200, 120));
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    const QString path = MProgramDir::path() + "/bench_idle_window.png";
    picture.save(path);
    return path;
}

struct IdleCost
{
    double cpuPerSecond = 0.0;
    long residentKb = 0;
};

IdleCost measure(int fps, bool withPictures)
{
    MOption::instance()->setOption(kOutput, "res", "encoder");
    MOption::instance()->setOption(fps, "fps", "encoder");
    VyxMainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not shown\n");
    const QString picture = withPictures ? writePicture() : QString();
    VyxSceneWidget *page = window.scenePage();
    for (int scene = 0; withPictures && scene < VyxSceneWidget::kSceneCount; ++scene) {
        QTest::mouseClick(page->thumbnails()->item(scene), Qt::LeftButton);
        page->currentImageProcess()->addSource(new VyxPictureSource(picture), 0, 0, 640, 480);
    }
    QTest::qWait(kWarmUpMs);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(kMeasureMs);
    IdleCost cost;
    cost.cpuPerSecond = (cpuSeconds() - cpuBefore) / (double(wall.elapsed()) / 1000.0);
    cost.residentKb = residentKilobytes();  // while the window lives
    if (!picture.isEmpty())
        QFile::remove(picture);
    return cost;
}
}  // namespace

// Each case runs in a process of its own (this program again, with the case's
// arguments), so that one case's memory does not count in the next one's.
int runCase(int fps, bool pictures)
{
    const IdleCost cost = measure(fps, pictures);
    std::printf("  %2d fps, %-26s %.3f CPU s per s (%.1f %% of one core), RSS %ld MB\n", fps,
                pictures ? "a picture in every scene:" : "empty scenes:", cost.cpuPerSecond,
                cost.cpuPerSecond * 100.0, cost.residentKb / 1024);
    std::fflush(stdout);
    return 0;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    X11GlIntegration::leaveUnloaded();   // as the capturer does
    QApplication app(argc, argv);
    VyxLog::instance()->setLevel(VyxLog::Warn);  // keep the figures readable
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3)
        return runCase(arguments[1].toInt(), arguments[2] == QLatin1String("pictures"));

    std::printf("idle main window, four scenes at %dx%d, platform %s\n", kOutput.width(), kOutput.height(),
                qPrintable(QGuiApplication::platformName()));
    std::fflush(stdout);
    for (int fps : {15, 25}) {
        for (bool pictures : {false, true}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
            child.start(app.applicationFilePath(),
                        {QString::number(fps), pictures ? QStringLiteral("pictures") : QStringLiteral("empty")});
            if (!child.waitForFinished(60000) || child.exitCode() != 0)
                std::fprintf(stderr, "the case at %d fps did not finish\n", fps);
        }
    }
    return 0;
}
