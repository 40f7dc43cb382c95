// The launcher with the real capturer: the portal offers a room, the publish
// button starts the capturer from the "publish" folder beside the launcher, and
// the capturer, given room, user and password, opens its main window without
// asking for a login. The capturer here is a copy of the build's program folder.

#include "CapturerStart.h"
#include "LauncherStartup.h"
#include "PortalFixture.h"
#include "PrivateUserFolders.h"
#include "Tamsel.h"
#include "TestEnvironment.h"

#include <QPushButton>
#include <QtTest>

#include <csignal>

namespace {

const char kCapturerWindowTitle[] = "直播发布端";
const char kLoginWindowTitle[] = "Login Dialog";
const int kCapturerStartMs = 30000;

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

bool windowShown(const QString &titlePart)
{
    const TestEnvironment::ProcessResult result =
        TestEnvironment::run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), titlePart}, 10000);
    return result.exitCode == 0 && !result.standardOutput.trimmed().isEmpty();
}

}  // namespace

class tst_LauncherEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void publishButtonStartsTheCapturerLoggedIn();
    void cleanupTestCase();

private:
    PortalFixture m_portal;
    QTemporaryDir m_runtimeDir;
};

void tst_LauncherEndToEnd::initTestCase()
{
    const QString bin = TestEnvironment::binDir();
    if (!QFile::exists(bin + "/ostro"))
        QSKIP("the capturer is not built");
    if (TestEnvironment::findTool("xdotool").isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server and xdotool");
    applyWebSettings();
    QVERIFY(m_portal.start());

    // The capturer and what it reads beside itself, where the launcher looks for it.
    const QString publish = QFileInfo(capturerProgramPath()).path();
    QDir(publish).removeRecursively();
    QVERIFY(QDir().mkpath(publish));
    for (const QString &entry : QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry == "logs" || entry == "publish" || (entry.endsWith(".ini") && entry != "setting.ini"))
            continue;
        QCOMPARE(TestEnvironment::run("cp", {"-a", bin + "/" + entry, publish}).exitCode, 0);
    }
    // Its own guard folder, so it never meets another capturer's guard.
    QFile::setPermissions(m_runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toLocal8Bit());
}

void tst_LauncherEndToEnd::publishButtonStartsTheCapturerLoggedIn()
{
    Tamsel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWebView *view = window.form().webView;
    QTRY_VERIFY_WITH_TIMEOUT(pageLoaded(view, m_portal.origin() + "/SoftIndex.aspx"), 15000);
    QVERIFY(clickElement(view, "#room-101"));
    QTRY_VERIFY(window.form().btnPublish->isVisible());
    QTest::mouseClick(window.form().btnPublish, Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(processesRunning(capturerProgramPath()).size(), 1, kCapturerStartMs);
    QTRY_VERIFY_WITH_TIMEOUT(windowShown(QString::fromUtf8(kCapturerWindowTitle)), kCapturerStartMs);
    QVERIFY2(!windowShown(QLatin1String(kLoginWindowTitle)), "room, user and password reached the capturer");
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
