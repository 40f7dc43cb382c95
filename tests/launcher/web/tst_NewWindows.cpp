/*
 * Checks that when a portal page asks for a new window by script, link or posted form, the
 * launcher hands the target address to the desktop URL handler exactly once. The launcher must
 * also send no request to the portal, keep the current page and show no new window. initTestCase
 * points the http and https handlers at a recorder and adds an opener page and a target page to
 * the demo portal. Each data row loads the opener in a fresh window, clears what was recorded,
 * clicks one element and checks the outcome.
 */
#include "LauncherStartup.h"
#include "PortalFixture.h"
#include "PrivateUserFolders.h"
#include "Tamsel.h"
#include "_WebView.h"

#include <QDesktopServices>
#include <QtTest>

#include <memory>

namespace {

// Stands in for the system browser and keeps every address handed to it, in order.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // The slot name matches the method name given to setUrlHandler, which is how QDesktopServices
    // finds it.
    void open(const QUrl &url) { opened << url; }
};

// A portal page that asks for new windows three ways.
const char kOpenerPage[] =
    "<html><body>"
    "<button id='script' onclick=\"window.open('/test/target.aspx?via=script')\">script</button>"
    "<a id='link' href='/test/target.aspx?via=link' target='_blank'>link</a>"
    "<form method='post' action='/test/target.aspx?via=form' target='_blank'>"
    "<input type='hidden' name='secret' value='posted'><input id='submit' type='submit' value='send'></form>"
    "</body></html>";

}  // namespace

class tst_NewWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newWindowOpensTheBrowserOnceAndSendsNothing_data();
    void newWindowOpensTheBrowserOnceAndSendsNothing();

private:
    PortalFixture m_portal;
    UrlRecorder m_browser;
};

void tst_NewWindows::initTestCase()
{
    applyWebSettings();
    QVERIFY(m_portal.start());
    // Both schemes are routed to the recorder, so no real browser opens during the test.
    for (const char *scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_browser, "open");
    // Builds a page handler that returns the given body as UTF-8 HTML for any request.
    auto html = [](const QByteArray &body) {
        return [body](const DemoHttpRequest &) {
            DemoHttpResponse response;
            response.contentType = "text/html; charset=utf-8";
            response.body = body;
            return response;
        };
    };
    m_portal.service.addPage(QStringLiteral("/test/opener.aspx"), html(kOpenerPage));
    m_portal.service.addPage(QStringLiteral("/test/target.aspx"), html("<html><body>target</body></html>"));
}

void tst_NewWindows::newWindowOpensTheBrowserOnceAndSendsNothing_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("via");
    QTest::newRow("window.open") << "#script" << "script";
    QTest::newRow("link to a new window") << "#link" << "link";
    QTest::newRow("form posted to a new window") << "#submit" << "form";
}

void tst_NewWindows::newWindowOpensTheBrowserOnceAndSendsNothing()
{
    QFETCH(QString, element);
    QFETCH(QString, via);
    Tamsel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWebView *view = window.form().webView;
    view->load(QUrl(m_portal.origin() + "/test/opener.aspx"));
    QTRY_VERIFY_WITH_TIMEOUT(pageLoaded(view, m_portal.origin() + "/test/opener.aspx"), 15000);
    // Cleared only after the load, so just the click's effects are counted.
    m_browser.opened.clear();
    m_portal.service.clearReceived();
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();

    QVERIFY(clickElement(view, element));
    const QUrl target(m_portal.origin() + "/test/target.aspx?via=" + via);
    // Polls until the list holds exactly the target address; for the form row that is target.aspx
    // with via=form.
    QTRY_COMPARE(m_browser.opened, QList<QUrl>{target});
    // The extra second gives a late duplicate open time to arrive before the count is checked.
    QTest::qWait(1000);
    QCOMPARE(m_browser.opened.size(), 1);
    // An empty list means the target page was never fetched, so the form's hidden secret field
    // never left the launcher.
    QCOMPARE(m_portal.service.received().size(), 0);  // the launcher sent nothing
    QCOMPARE(view->url(), QUrl(m_portal.origin() + "/test/opener.aspx"));
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!windowsBefore.contains(widget))
            QVERIFY2(!widget->isVisible(), "no new window shows");
    }
    QTRY_VERIFY(view->findChildren<_WebView *>().isEmpty());  // the hidden view is gone
}

int main(int argc, char **argv)
{
    PrivateUserFolders folders;
    QApplication app(argc, argv);
    tst_NewWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_NewWindows.moc"
