// The launcher with the real capturer: the portal offers a room, the publish
// button starts the capturer from the "publish" folder beside the launcher, and
// the capturer, given room, user and password, opens its main window without
// asking for a login. Then, as a user would, its start button is pressed, the
// room chooser's OK takes the free room, and the stream reaches a local nginx,
// whose recording must hold H.264 and AAC. The capturer here is a copy of the
// build's program folder; being another process, it is driven with xdotool
// through the X server like a user's mouse.

#include "CapturerStart.h"
#include "FlvChecks.h"
#include "LauncherStartup.h"
#include "NginxRtmpServer.h"
#include "PortalFixture.h"
#include "PrivateUserFolders.h"
#include "Tamsel.h"
#include "TestEnvironment.h"
#include "WebApiSettings.h"

#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <csignal>

namespace {

// The delivered settings choose English, so the capturer's title is the English name.
const char kCapturerWindowTitle[] = "Live Publisher";
const int kCapturerStartMs = 30000;
const int kRoomListMs = 15000;
const int kStreamStartMs = 20000;
// The reply to the room-list request reaches the chooser's list a moment after the
// service has seen the request.
const int kRoomListShownMs = 1000;
// How often the capturer's windows are looked at while it starts.
const int kWindowPollMs = 100;
// Long enough for several key frames (the delivered settings ask for one each 2 s).
const int kPublishMs = 5000;
const char kStreamName[] = "demo-room-101";
const QByteArray kSignSalt = QByteArrayLiteral("Salt_of-the-end-to-end");

// Where the buttons sit in the capturer's windows, from their bottom-right corners:
// the main window's start and stop buttons end its bottom row, the room chooser's
// OK button ends its last row. The layouts keep these corners fixed.
const QPoint kStartFromBottomRight(94, 61);
const QPoint kStopFromBottomRight(36, 61);
const QPoint kRoomOkFromBottomRight(61, 26);

QList<qint64> processesRunning(const QString &program)
{
    QList<qint64> pids;
    const QString wanted = QFileInfo(program).canonicalFilePath();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == wanted)
            pids << pid;
    }
    return pids;
}

TestEnvironment::ProcessResult xdotool(const QStringList &arguments)
{
    return TestEnvironment::run(QStringLiteral("xdotool"), arguments, 10000);
}

QStringList visibleWindows(const QStringList &searchTerms)
{
    const auto result = xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + searchTerms);
    if (result.exitCode != 0)
        return {};
    return QString::fromLatin1(result.standardOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString windowName(const QString &windowId)
{
    const auto result = xdotool({QStringLiteral("getwindowname"), windowId});
    return windowId + QLatin1Char(' ') + QString::fromUtf8(result.standardOutput).trimmed();
}

// The visible main window of one capturer process (another capturer on the same
// display never counts).
QString mainWindowOf(qint64 pid)
{
    const QStringList named = visibleWindows({QStringLiteral("--name"), QString::fromUtf8(kCapturerWindowTitle)});
    for (const QString &id : visibleWindows({QStringLiteral("--pid"), QString::number(pid)})) {
        if (named.contains(id))
            return id;
    }
    return QString();
}

QRect windowGeometry(const QString &windowId)
{
    const auto result = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId});
    QMap<QString, int> values;
    for (const QByteArray &line : result.standardOutput.split('\n')) {
        const int equals = line.indexOf('=');
        if (equals > 0)
            values[QString::fromLatin1(line.left(equals))] = line.mid(equals + 1).toInt();
    }
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
}

// A real pointer click through the X server, at a point given from the window's
// bottom-right corner.
bool clickFromBottomRight(const QString &windowId, const QPoint &fromBottomRight)
{
    const QRect frame = windowGeometry(windowId);
    if (frame.isEmpty())
        return false;
    const QPoint target = frame.topLeft() + QPoint(frame.width(), frame.height()) - fromBottomRight;
    return xdotool({QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y()),
                    QStringLiteral("click"), QStringLiteral("1")})
               .exitCode == 0;
}

// The capturer's other visible window while its main window is shown: the room chooser.
QString roomChooserOf(qint64 capturerPid, const QString &mainWindowId)
{
    for (const QString &id : visibleWindows({QStringLiteral("--pid"), QString::number(capturerPid)})) {
        if (id != mainWindowId)
            return id;
    }
    return QString();
}

qint64 recordedBytes(const NginxRtmpServer &nginx)
{
    qint64 bytes = 0;
    for (const QString &file : nginx.recordings())
        bytes += QFileInfo(file).size();
    return bytes;
}

QString screenshotPath(const char *name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
}

}  // namespace

class tst_LauncherEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void publishButtonStartsTheCapturerLoggedIn();
    void capturerPublishesToTheChosenRoom();
    void cleanupTestCase();

private:
    PortalFixture m_portal;
    NginxRtmpServer m_nginx;
    QTemporaryDir m_runtimeDir;
    QString m_capturerWindow;
};

void tst_LauncherEndToEnd::initTestCase()
{
    if (!QFile::exists(TestEnvironment::binDir() + "/ostro"))
        QSKIP("the capturer is not built");
    if (TestEnvironment::findTool("xdotool").isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server and xdotool");
    if (qEnvironmentVariableIsEmpty("OSTRO_TEST_AUDIO_SERVER"))
        QSKIP("needs the private audio server of scripts/headless-session.sh");
    for (const char *tool : {"ffprobe", "ffmpeg", "flvmeta"}) {
        if (TestEnvironment::findTool(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
    QVERIFY2(m_nginx.start(), qPrintable(m_nginx.error()));
    applyWebSettings();
    QVERIFY(m_portal.start());
    // The room the portal offers streams to the local nginx.
    m_portal.rooms[0].publishUrl = m_nginx.rtmpUrl(QLatin1String(kStreamName));
    m_portal.service.setRooms(m_portal.rooms);
    m_portal.service.setSalt(kSignSalt);

    // The capturer with the delivered files it reads beside itself, where the
    // launcher looks for it.
    const QString publish = QFileInfo(capturerProgramPath()).path();
    QDir(publish).removeRecursively();
    QVERIFY(QDir().mkpath(publish));
    QString why;
    QVERIFY2(TestEnvironment::makeProgramFolder(publish, &why), qPrintable(why));
    // The capturer's web-API settings point at the demo service.
    QFile apiSettings(publish + QLatin1Char('/') + QFileInfo(WebApiSettings::filePath()).fileName());
    QVERIFY(apiSettings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    apiSettings.write("base_url=" + m_portal.service.webApiBaseUrl().toUtf8() + "\nsign_salt=" + kSignSalt + "\n");
    apiSettings.close();
    // Its own guard folder, so it never meets another capturer's guard.
    QFile::setPermissions(m_runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toLocal8Bit());
}

void tst_LauncherEndToEnd::publishButtonStartsTheCapturerLoggedIn()
{
    Tamsel window;
    QVERIFY(showWithRoomOffered(&window, m_portal.origin()));
    QTest::mouseClick(window.form().btnPublish, Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(processesRunning(capturerProgramPath()).size(), 1, kCapturerStartMs);
    const qint64 capturerPid = processesRunning(capturerProgramPath()).value(0);

    // Until its main window shows, the capturer shows no other window: the login
    // dialog (whose X name is only the program's) would be one, and would stop
    // the start there.
    QStringList otherWindows;
    QElapsedTimer waited;
    waited.start();
    while (m_capturerWindow.isEmpty() && otherWindows.isEmpty() && waited.elapsed() < kCapturerStartMs) {
        for (const QString &id : visibleWindows({QStringLiteral("--pid"), QString::number(capturerPid)})) {
            const QString name = windowName(id);
            if (name.size() <= id.size() + 1)
                continue;  // not named yet: looked at again on the next round
            if (name.contains(QString::fromUtf8(kCapturerWindowTitle)))
                m_capturerWindow = id;
            else
                otherWindows << name;
        }
        QTest::qWait(kWindowPollMs);
    }
    QVERIFY2(otherWindows.isEmpty(),
             qPrintable("the capturer asked for more than room, user and password: " + otherWindows.join(", ")));
    // The frameless main window may be mapped anew once while it settles: take
    // the one that stays.
    QTRY_VERIFY2_WITH_TIMEOUT(!(m_capturerWindow = mainWindowOf(capturerPid)).isEmpty(),
                              qPrintable(QStringLiteral("capturer %1 running: %2").arg(capturerPid).arg(
                                  processesRunning(capturerProgramPath()).contains(capturerPid))),
                              kCapturerStartMs);
}

void tst_LauncherEndToEnd::capturerPublishesToTheChosenRoom()
{
    if (m_capturerWindow.isEmpty())
        QSKIP("the capturer did not start");
    const qint64 capturerPid = processesRunning(capturerProgramPath()).value(0);

    QVERIFY(clickFromBottomRight(m_capturerWindow, kStartFromBottomRight));
    QString chooser;
    QTRY_VERIFY_WITH_TIMEOUT(!(chooser = roomChooserOf(capturerPid, m_capturerWindow)).isEmpty(), kRoomListMs);
    // The room list arrives after the chooser opens; the free room is the first offered.
    QTRY_VERIFY_WITH_TIMEOUT(!m_portal.requestsFor(QStringLiteral("/webapi/roomlist.aspx")).isEmpty(), kRoomListMs);
    QTest::qWait(kRoomListShownMs);
    QVERIFY(clickFromBottomRight(chooser, kRoomOkFromBottomRight));
    QTRY_VERIFY_WITH_TIMEOUT(roomChooserOf(capturerPid, m_capturerWindow).isEmpty(), kRoomListMs);

    // The stream reaches nginx under the chosen room's stream name and keeps coming.
    QTRY_VERIFY_WITH_TIMEOUT(recordedBytes(m_nginx) > 0, kStreamStartMs);
    QVERIFY2(QFileInfo(m_nginx.recordings().value(0)).fileName().startsWith(QLatin1String(kStreamName)),
             qPrintable(m_nginx.recordings().join(", ")));
    QTest::qWait(kPublishMs);
    const QRect frame = windowGeometry(m_capturerWindow);
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                .save(screenshotPath("capturer-publishing")));

    QVERIFY(clickFromBottomRight(m_capturerWindow, kStopFromBottomRight));
    QTest::qWait(1000);
    m_nginx.stop();

    const QStringList recordings = m_nginx.recordings();
    QCOMPARE(recordings.size(), 1);
    QString why;
    QVERIFY2(FlvChecks::fullCheck(recordings.first(), {"h264", "aac"}, kPublishMs / 1000.0, &why), qPrintable(why));
}

void tst_LauncherEndToEnd::cleanupTestCase()
{
    for (qint64 pid : processesRunning(capturerProgramPath()))
        ::kill(pid_t(pid), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(processesRunning(capturerProgramPath()).isEmpty(), 15000);
}

int main(int argc, char **argv)
{
    PrivateUserFolders folders;
    QApplication app(argc, argv);
    tst_LauncherEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LauncherEndToEnd.moc"
