// The portal window's page: the edition token, the script object and new windows.
#include "WebPage.h"

#include "PortalSettings.h"
#include "SystemBrowser.h"
#include "_WebView.h"

#include <QWebView>

WebPage::WebPage(QObject *parent) : QWebPage(parent), m_versionType(PortalSettings::editionType())
{
}

QString WebPage::userAgentForUrl(const QUrl &url) const
{
    return QWebPage::userAgentForUrl(url) + PortalSettings::userAgentToken(m_versionType);
}

bool WebPage::acceptNavigationRequest(QWebFrame *frame, const QNetworkRequest &request, NavigationType type)
{
    // No frame: a link or form aimed at a new window. Its address goes to the
    // browser (a form's posted data stays behind) and nothing is loaded here.
    if (!frame) {
        openInSystemBrowser(request.url());
        return false;
    }
    return QWebPage::acceptNavigationRequest(frame, request, type);
}

QWebPage *WebPage::createWindow(WebWindowType)
{
    // A script's window.open: a hidden view whose page hands the first address
    // to the browser and then closes.
    auto *view = new _WebView(qobject_cast<QWidget *>(parent()));
    return view->page();
}
