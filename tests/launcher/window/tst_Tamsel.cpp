#include "BuildTime.h"
#include "CapturerStandIn.h"
#include "CapturerStart.h"
#include "LauncherStartup.h"
#include "PortalFixture.h"
#include "PrivateUserFolders.h"
#include "Tamsel.h"
#include "TestEnvironment.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Receives what the launcher hands to the system's URL handler.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Each URL handed to the system's URL handler for a routed scheme, in arrival order; tests
    // compare the whole list, so a second open would show.
    QList<QUrl> opened;
public slots:
    // Must stay a slot named "open": setUrlHandler invokes it by that name.
    void open(const QUrl &url) { opened << url; }
};

// The address that failed is appended verbatim, so tests compare this prefix plus the exact
// address.
const char kErrorPage[] = "qrc:/Tamsel/html/unconnect.html?url=";
// Limit for one page load, shared by waitForPage and the QTRY waits.
const int kLoadTimeoutMs = 15000;

// The build number the launcher should send: the seconds buildTime reads from the own build stamp,
// as an unsigned decimal, e.g. 1704067200 gives "1704067200".
QString expectedBuild()
{
    return QString::number(quint32(buildTime(ownBuildDateTime())));
}

}  // namespace

class tst_Tamsel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startPageCarriesBuildAndEdition_data();
    void startPageCarriesBuildAndEdition();
    void menuPagesLoadWithoutEdition_data();
    void menuPagesLoadWithoutEdition();
    void captionButtonReloadsTheStartPage();
    void doubleClickOnTheCaptionTogglesMaximised();

    void refusedPortalShowsTheErrorPageAndRetryLoadsIt();
    void errorPageHomeLinkLoadsTheHomePage();
    void failedLinkTargetShowsTheErrorPageForThatAddress();
    void cancelledLoadShowsNoErrorPage();
    void failedPictureShowsNoErrorPage();

    void onlyPortalPagesGetTheScriptObject();
    void reportsOfARoomOfferThePublishButtonUntilTheyStop();
    void emptyRoomIdIsNoOffer();
    void publishClickStartsTheCapturerForTheRoom();
    void missingCapturerIsReported();
    void openWindowOpensOnlyWebAddresses_data();
    void openWindowOpensOnlyWebAddresses();
    void maxHomePageAndErrorPageFromScript();
    void pageDeletingItsScriptObjectDoesNotCrash();
    void exitEndsTheEventLoop();

private:
    // Returns null if the window is not exposed or the page does not load in time, so callers wrap
    // it in QVERIFY.
    Tamsel *openWindow(const QString &expectedUrlStart);
    // Only valid while m_window holds a window.
    QWebView *view() const { return m_window->form().webView; }
    bool waitForPage(const QString &urlStart);

    PortalFixture m_portal;
    // Owned here and reset in cleanup, so every test starts with a new window.
    std::unique_ptr<Tamsel> m_window;
    UrlRecorder m_browser;
    QTemporaryDir m_standInOut;
};

void tst_Tamsel::initTestCase()
{
    applyWebSettings();
    QVERIFY(m_portal.start());
    // missingCapturerIsReported deletes this program and installs it again.
    QVERIFY(CapturerStandIn::install(capturerProgramPath(), m_standInOut.path()));
    // Covers every scheme the OpenWindow rows use, so no address reaches the real desktop and a
    // refused one is seen as absent from the list.
    for (const char *scheme : {"http", "https", "file", "custom", "javascript"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_browser, "open");

    // Pages the tests navigate to; 127.0.0.1 on a port nobody listens on refuses.
    const quint16 closedPort = TestEnvironment::freeTcpPort();
    // The query carries two parameters joined by &, so the error page must keep the whole address.
    const QByteArray deadLink = QStringLiteral("http://127.0.0.1:%1/missing.aspx?x=1&y=2").arg(closedPort).toUtf8();
    // One link to a closed port and one image from port 1; used by the link and picture error
    // tests.
    m_portal.service.addPage(QStringLiteral("/test/links.aspx"), [deadLink](const DemoHttpRequest &) {
        DemoHttpResponse response;
        response.contentType = "text/html; charset=utf-8";
        response.body = "<html><body><a id='dead' href='" + deadLink + "'>dead link</a>"
                        "<img id='broken' src='http://127.0.0.1:1/broken.png'></body></html>";
        return response;
    });
}

void tst_Tamsel::init()
{
    // Pointed back at the portal because the error-page tests point the launcher elsewhere.
    PortalFixture::pointLauncherAt(m_portal.origin());
    // An empty edition is the "no edition file" case of the start-page rows.
    PortalFixture::writeEdition(QString());
    m_portal.service.clearScripts();
    m_portal.service.clearReceived();
    m_browser.opened.clear();
    CapturerStandIn::reset(m_standInOut.path());
}

void tst_Tamsel::cleanup()
{
    m_window.reset();
}

Tamsel *tst_Tamsel::openWindow(const QString &expectedUrlStart)
{
    m_window = std::make_unique<Tamsel>();
    m_window->show();
    // Fails on either wait; the page check takes only an address prefix.
    if (!QTest::qWaitForWindowExposed(m_window.get()) || !waitForPage(expectedUrlStart))
        return nullptr;
    return m_window.get();
}

bool tst_Tamsel::waitForPage(const QString &urlStart)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < kLoadTimeoutMs) {
        if (pageLoaded(view(), urlStart))
            return true;
        // qWait processes events, so the load keeps running while polling every 20 ms.
        QTest::qWait(20);
    }
    // Logs the view's current address, which shows where a failed load ended.
    qWarning("still at %s, waiting for %s", qPrintable(view()->url().toString()), qPrintable(urlStart));
    return false;
}

// ---- start page, menu, caption

void tst_Tamsel::startPageCarriesBuildAndEdition_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("agentToken");

    // An empty edition still sends "type=" with nothing after it; edition "2" gets the same label
    // and agent token as no edition, only "1" picks the other one.
    QTest::newRow("no edition file") << QString() << "普通版" << " student.portal.example";
    QTest::newRow("lecturer edition") << "1" << "讲师版" << " lecturer.portal.example";
    QTest::newRow("another edition") << "2" << "普通版" << " student.portal.example";
}

void tst_Tamsel::startPageCarriesBuildAndEdition()
{
    QFETCH(QString, edition);
    QFETCH(QString, label);
    QFETCH(QString, agentToken);
    PortalFixture::writeEdition(edition);

    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    const QList<DemoHttpRequest> requests = m_portal.requestsFor("/SoftIndex.aspx");
    // Exactly one request: the start page was not loaded twice.
    QCOMPARE(requests.size(), 1);
    // E.g. edition "1" expects "build=<n>&type=1", the empty edition "build=<n>&type=".
    QCOMPARE(requests.first().rawQuery, ("build=" + expectedBuild() + "&type=" + edition).toUtf8());
    QCOMPARE(m_window->form().labelVerType->text(), label);
    QVERIFY(runScript(view(), "navigator.userAgent").toString().endsWith(agentToken));
    // Hidden until a page reports a room.
    QVERIFY(!m_window->form().btnPublish->isVisible());
}

void tst_Tamsel::menuPagesLoadWithoutEdition_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("path");
    QTest::newRow("about") << 0 << "/Client/About.aspx";
    QTest::newRow("help") << 1 << "/Client/Help.aspx";
    QTest::newRow("update") << 2 << "/Client/Update.aspx";
    QTest::newRow("more") << 3 << "/Client/More.aspx";
}

void tst_Tamsel::menuPagesLoadWithoutEdition()
{
    QFETCH(int, entry);
    QFETCH(QString, path);
    // An edition is written so the check below shows the menu pages leave it out.
    PortalFixture::writeEdition("1");
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));

    QToolButton *option = m_window->form().toolButtonOption;
    QMenu *menu = option->menu();
    // The menu runs its own event loop: pick the entry from inside it.
    bool picked = false;
    // mouseClick on the button blocks inside the menu's own event loop, so the entry is clicked
    // from this timer; if the menu is not open with four entries it is closed, which lets the
    // click return with picked still false.
    QTimer::singleShot(300, menu, [menu, entry, &picked] {
        QList<QAction *> entries;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                entries << action;
        }
        if (!menu->isVisible() || entries.size() != 4)
        {
            menu->close();
            return;
        }
        picked = true;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entries.at(entry)).center());
    });
    QTest::mouseClick(option, Qt::LeftButton);
    QVERIFY2(picked, "the menu opened at once with its four entries");

    QVERIFY(waitForPage(m_portal.origin() + path));
    // Only the build, never "&type=".
    QCOMPARE(m_portal.requestsFor(path).last().rawQuery, ("build=" + expectedBuild()).toUtf8());
}

void tst_Tamsel::captionButtonReloadsTheStartPage()
{
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    // Written after the window opened; the click reads it again, so the second request carries
    // type=1.
    PortalFixture::writeEdition("1");  // read again on each click
    QTest::mouseClick(m_window->form().buttonCaption, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_portal.requestsFor("/SoftIndex.aspx").size(), 2, kLoadTimeoutMs);
    QCOMPARE(m_portal.requestsFor("/SoftIndex.aspx").last().rawQuery, ("build=" + expectedBuild() + "&type=1").toUtf8());
    QCOMPARE(m_window->form().labelVerType->text(), QStringLiteral("普通版"));  // the label stays as built
}

void tst_Tamsel::doubleClickOnTheCaptionTogglesMaximised()
{
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    QWidget *bar = m_window->form().widgetBar;
    // (400, 25) in window coordinates is taken as a point inside the caption and mapped into the
    // bar.
    const QPoint inCaption = bar->mapFrom(m_window.get(), QPoint(400, 25));
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, inCaption);
    QTRY_VERIFY(m_window->isMaximized());
    // Maximising swaps the maximise button for the restore button.
    QTRY_VERIFY(m_window->form().toolButtonRestore->isVisible());
    QVERIFY(!m_window->form().toolButtonMax->isVisible());
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFrom(m_window.get(), QPoint(400, 25)));
    QTRY_VERIFY(!m_window->isMaximized());
    QTRY_VERIFY(m_window->form().toolButtonMax->isVisible());
}

// ---- error page

void tst_Tamsel::refusedPortalShowsTheErrorPageAndRetryLoadsIt()
{
    // Nothing listens on this port yet, so the first load is refused.
    const quint16 port = TestEnvironment::freeTcpPort();
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(port);
    PortalFixture::pointLauncherAt(address);
    // The start page with an empty type, since init wrote no edition.
    const QString failed = address + "/SoftIndex.aspx?build=" + expectedBuild() + "&type=";
    QVERIFY(openWindow(kErrorPage + failed));
    QCOMPARE(view()->url().toString(), kErrorPage + failed);
    // The error page gets the script object too, which the retry link needs.
    QCOMPARE(runScript(view(), "typeof JsExtObj").toString(), QStringLiteral("object"));

    // A portal started on the refused port only after the failure.
    PortalFixture late;
    QVERIFY(late.service.listen(port));
    DemoPortal::addTo(&late.service, late.account, late.rooms);
    QVERIFY(clickElement(view(), "#retry"));
    QVERIFY(waitForPage(failed));
    // The retry reached the new portal exactly once.
    QCOMPARE(late.requestsFor("/SoftIndex.aspx").size(), 1);
}

void tst_Tamsel::errorPageHomeLinkLoadsTheHomePage()
{
    const quint16 port = TestEnvironment::freeTcpPort();
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(port);
    PortalFixture::pointLauncherAt(address);
    QVERIFY(openWindow(kErrorPage));

    PortalFixture late;
    QVERIFY(late.service.listen(port));
    DemoPortal::addTo(&late.service, late.account, late.rooms);
    QVERIFY(clickElement(view(), "#homePage"));
    // The home link loads the start page with the build only.
    QVERIFY(waitForPage(address + "/SoftIndex.aspx?build=" + expectedBuild()));
    QCOMPARE(late.requestsFor("/SoftIndex.aspx").last().rawQuery, ("build=" + expectedBuild()).toUtf8());
}

void tst_Tamsel::failedLinkTargetShowsTheErrorPageForThatAddress()
{
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    view()->load(QUrl(m_portal.origin() + "/test/links.aspx"));
    QVERIFY(waitForPage(m_portal.origin() + "/test/links.aspx"));
    // Read from the page so the comparison below uses the link's exact address.
    const QString deadLink = mainFrameOf(view())->findFirstElement("#dead").attribute("href");
    QVERIFY(clickElement(view(), "#dead"));
    QVERIFY(waitForPage(kErrorPage));
    QCOMPARE(view()->url().toString(), kErrorPage + deadLink);
}

void tst_Tamsel::cancelledLoadShowsNoErrorPage()
{
    DemoScript slow;
    // The start page is answered 1.5 s late, so the reload below falls inside the first load.
    slow.delayMs = 1500;
    m_portal.service.script("/SoftIndex.aspx", slow);
    m_window = std::make_unique<Tamsel>();
    m_window->show();
    QTest::qWait(300);
    // A reload while the start page is still loading cancels the first request.
    QTest::mouseClick(m_window->form().buttonCaption, Qt::LeftButton);
    QVERIFY(waitForPage(m_portal.origin() + "/SoftIndex.aspx"));
    // Extra time in which a late error page from the cancelled request could still appear.
    QTest::qWait(500);
    QVERIFY2(view()->url().toString().startsWith(m_portal.origin()), qPrintable(view()->url().toString()));
}

void tst_Tamsel::failedPictureShowsNoErrorPage()
{
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    view()->load(QUrl(m_portal.origin() + "/test/links.aspx"));
    QVERIFY(waitForPage(m_portal.origin() + "/test/links.aspx"));
    // Gives the image on port 1 time to fail; the view must stay on the page.
    QTest::qWait(500);
    QCOMPARE(view()->url().toString(), m_portal.origin() + "/test/links.aspx");
}

// ---- script object

void tst_Tamsel::onlyPortalPagesGetTheScriptObject()
{
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    QCOMPARE(runScript(view(), "typeof JsExtObj").toString(), QStringLiteral("object"));

    PortalFixture foreign;  // same host, another port: another origin
    QVERIFY(foreign.service.listen());
    foreign.service.addPage("/page.aspx", [](const DemoHttpRequest &) {
        DemoHttpResponse response;
        response.contentType = "text/html";
        response.body = "<html><body>elsewhere</body></html>";
        return response;
    });
    const QString elsewhere = QStringLiteral("http://127.0.0.1:%1/page.aspx").arg(foreign.service.port());
    view()->load(QUrl(elsewhere));
    QVERIFY(waitForPage(elsewhere));
    // A page of another origin does not see the object.
    QCOMPARE(runScript(view(), "typeof JsExtObj").toString(), QStringLiteral("undefined"));
}

void tst_Tamsel::reportsOfARoomOfferThePublishButtonUntilTheyStop()
{
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    QPushButton *publish = m_window->form().btnPublish;
    QVERIFY(clickElement(view(), "#room-101"));  // the page reports the room every 500 ms
    QTRY_VERIFY(publish->isVisible());
    // About five reports pass; the button must stay visible through all of them.
    QTest::qWait(2500);
    QVERIFY(publish->isVisible());

    QVERIFY(clickElement(view(), "#leave"));
    QElapsedTimer sinceLastReport;
    sinceLastReport.start();
    QTRY_VERIFY_WITH_TIMEOUT(!publish->isVisible(), 3000);
    // The last report comes at most 500 ms before the click on #leave; hiding one second after it
    // means at least 500 ms after the click, e.g. report at 0, leave at 400, hide at 1000.
    QVERIFY2(sinceLastReport.elapsed() >= 500, "the offer lasts a second past the last report");

    QVERIFY(clickElement(view(), "#room-101"));
    QTRY_VERIFY(publish->isVisible());
}

void tst_Tamsel::emptyRoomIdIsNoOffer()
{
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    // A report with an empty room id.
    runScript(view(), "JsExtObj.OnMic('', '13800000000', 'demo1234')");
    QTest::qWait(100);
    QVERIFY(!m_window->form().btnPublish->isVisible());
    QTest::mouseClick(m_window->form().btnPublish, Qt::LeftButton);
    QTest::qWait(500);
    // Clicking the hidden button started no capturer.
    QVERIFY(!CapturerStandIn::finished(m_standInOut.path()));
}

void tst_Tamsel::publishClickStartsTheCapturerForTheRoom()
{
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    QVERIFY(clickElement(view(), "#room-101"));
    QTRY_VERIFY(m_window->form().btnPublish->isVisible());
    QTest::mouseClick(m_window->form().btnPublish, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(CapturerStandIn::finished(m_standInOut.path()), 10000);
    // Each argument ends in a NUL: 3 + 4 + 3 + 12 = 22 bytes; the literal is split so the digits
    // after \0 are not read as part of an octal escape.
    QCOMPARE(CapturerStandIn::record(m_standInOut.path(), "args"), QByteArray("-r\0" "101\0" "-u\0" "13800000000\0", 22));
    // The password goes to standard input with a newline, not on the command line.
    QCOMPARE(CapturerStandIn::record(m_standInOut.path(), "stdin"), QByteArray("demo1234\n"));
}

void tst_Tamsel::missingCapturerIsReported()
{
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    QVERIFY(QFile::remove(capturerProgramPath()));
    runScript(view(), "JsExtObj.OnMic('101', '13800000000', 'demo1234')");
    QTRY_VERIFY(m_window->form().btnPublish->isVisible());
    // QTest fails the test if this warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot start the capturer .*/publish/ostro: No such file"));
    QTest::mouseClick(m_window->form().btnPublish, Qt::LeftButton);
    // Put back for the tests that follow.
    QVERIFY(CapturerStandIn::install(capturerProgramPath(), m_standInOut.path()));
}

void tst_Tamsel::openWindowOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://127.0.0.1:1/page?x=1" << true;
    QTest::newRow("https") << "https://portal.example/help" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("custom scheme") << "custom:do-something" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
}

void tst_Tamsel::openWindowOpensOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    // Refused addresses log this warning and must not reach the recorder.
    if (!opened)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not opening a non-web address"));
    runScript(view(), QStringLiteral("JsExtObj.OpenWindow('%1')").arg(address));
    QTest::qWait(100);
    // A web address is opened exactly once; any other is never opened.
    QCOMPARE(m_browser.opened, opened ? QList<QUrl>{QUrl(address)} : QList<QUrl>());
}

void tst_Tamsel::maxHomePageAndErrorPageFromScript()
{
    // With an edition the home page's address differs from the start page's, which has "&type=1"
    // on the end.
    PortalFixture::writeEdition("1");
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    runScript(view(), "JsExtObj.Max()");
    QTRY_VERIFY(m_window->isMaximized());
    // A second call restores the window.
    runScript(view(), "JsExtObj.Max()");
    QTRY_VERIFY(!m_window->isMaximized());

    runScript(view(), "JsExtObj.HomePage()");
    const QString home = m_portal.origin() + "/SoftIndex.aspx?build=" + expectedBuild();
    QTRY_COMPARE_WITH_TIMEOUT(m_portal.requestsFor("/SoftIndex.aspx").size(), 2, kLoadTimeoutMs);
    // The start page's address begins with the home page's, so wait for the exact one
    // before waiting for its load to finish.
    QTRY_COMPARE_WITH_TIMEOUT(view()->url().toString(), home, kLoadTimeoutMs);
    QVERIFY(waitForPage(home));

    // Shows the error page for the current address, the home page.
    runScript(view(), "JsExtObj.ErrorPage()");
    QVERIFY(waitForPage(kErrorPage));
    QCOMPARE(view()->url().toString(), kErrorPage + home);
}

void tst_Tamsel::pageDeletingItsScriptObjectDoesNotCrash()
{
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    // The page destroys its own object while the window still holds it.
    runScript(view(), "JsExtObj.deleteLater()");
    QTest::qWait(100);
    // The call may throw once the object is gone; only the absence of a crash and of an offer is
    // checked.
    runScript(view(), "try { JsExtObj.OnMic('101', 'u', 'p'); } catch (e) {}");
    QTest::qWait(100);
    QVERIFY(!m_window->form().btnPublish->isVisible());
    // The next page gets a fresh object.
    QTest::mouseClick(m_window->form().buttonCaption, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_portal.requestsFor("/SoftIndex.aspx").size(), 2, kLoadTimeoutMs);
    QVERIFY(waitForPage(m_portal.origin() + "/SoftIndex.aspx"));
    // Retried until the new page's object has been added.
    QTRY_COMPARE(runScript(view(), "typeof JsExtObj").toString(), QStringLiteral("object"));
}

// Last: after the application's exit, later event loops would end at once.
void tst_Tamsel::exitEndsTheEventLoop()
{
    QVERIFY(openWindow(m_portal.origin() + "/SoftIndex.aspx"));
    // Queued so Exit runs only once the loop below is running.
    QTimer::singleShot(0, this, [this] { runScript(view(), "JsExtObj.Exit()"); });
    QEventLoop loop;
    // Fallback after 5 s with code 7, so a result of 0 means Exit ended the loop.
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(7); });
    QCOMPARE(loop.exec(), 0);
}

int main(int argc, char **argv)
{
    if (CapturerStandIn::runIfStandIn(argc, argv))
        return 0;
    // Made before the application object.
    PrivateUserFolders folders;
    QApplication app(argc, argv);
    tst_Tamsel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Tamsel.moc"
