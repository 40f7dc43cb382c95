// Pictures of the launcher for a person to look at: the portal window on the
// demo portal with a room on offer, its option menu, the error page and the
// message that the capturer did not start. Saved
// beside the test program under screenshots/.

#include "CapturerStart.h"
#include "LauncherStartup.h"
#include "PortalFixture.h"
#include "PrivateUserFolders.h"
#include "Tamsel.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// How often the open menu is looked for.
const int kMenuPollMs = 50;

QString screenshotPath(const char *name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
}

}  // namespace

class tst_LauncherScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void portalWithARoomOnOffer();
    void errorPage();
    void capturerNotStarted();

private:
    PortalFixture m_portal;
};

void tst_LauncherScreenshots::initTestCase()
{
    installQtTranslation();
    applyLauncherLook();
    applyWebSettings();
    QVERIFY(m_portal.start());
}

void tst_LauncherScreenshots::portalWithARoomOnOffer()
{
    PortalFixture::pointLauncherAt(m_portal.origin());
    Tamsel window;
    QVERIFY(showWithRoomOffered(&window, m_portal.origin()));
    QTest::qWait(300);
    QVERIFY(window.grab().save(screenshotPath("portal-room-offered")));

    QMenu *menu = window.form().toolButtonOption->menu();
    QFile::remove(screenshotPath("option-menu"));  // only this run's picture counts
    // The menu runs its own event loop: it is pictured from inside it, once shown.
    QTimer poll;
    poll.setInterval(kMenuPollMs);
    QObject::connect(&poll, &QTimer::timeout, menu, [menu, &poll] {
        if (!menu->isVisible())
            return;
        poll.stop();
        menu->grab().save(screenshotPath("option-menu"));
        menu->close();
    });
    poll.start();
    QTest::mouseClick(window.form().toolButtonOption, Qt::LeftButton);
    QTRY_VERIFY(QFile::exists(screenshotPath("option-menu")));
}

void tst_LauncherScreenshots::errorPage()
{
    PortalFixture::pointLauncherAt(QStringLiteral("http://127.0.0.1:%1").arg(TestEnvironment::freeTcpPort()));
    Tamsel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(pageLoaded(window.form().webView, "qrc:/Tamsel/html/unconnect.html"), 15000);
    QTest::qWait(300);
    QVERIFY(window.grab().save(screenshotPath("error-page")));
}

void tst_LauncherScreenshots::capturerNotStarted()
{
    PortalFixture::pointLauncherAt(m_portal.origin());
    QFile::remove(capturerProgramPath());  // the test's own folder: no capturer there
    Tamsel window;
    QVERIFY(showWithRoomOffered(&window, m_portal.origin()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot start the capturer"));
    QTest::mouseClick(window.form().btnPublish, Qt::LeftButton);
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = window.findChild<QMessageBox *>()) != nullptr && box->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QTest::qWait(300);
    QVERIFY(box->grab().save(screenshotPath("capturer-not-started")));
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
}

int main(int argc, char **argv)
{
    PrivateUserFolders folders;
    QApplication app(argc, argv);
    tst_LauncherScreenshots test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LauncherScreenshots.moc"
