// The portal window's page: the edition token, the script object and new windows.
#include "WebPage.h"

#include "PortalSettings.h"
#include "SystemBrowser.h"
#include "_WebView.h"

#include <QWebFrame>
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

bool WebPage::supportsExtension(Extension extension) const
{
    return extension == ErrorPageExtension || QWebPage::supportsExtension(extension);
}

bool WebPage::extension(Extension extension, const ExtensionOption *option, ExtensionReturn *output)
{
    if (extension == ErrorPageExtension) {
        const auto *failure = static_cast<const ErrorPageExtensionOption *>(option);
        // The main frame gets the launcher's own error page, loaded by the window;
        // the engine's page (English, with its error codes) is not shown there.
        if (failure->frame == mainFrame()) {
            emit mainFrameLoadFailed(failure->url);
            return false;
        }
    }
    return QWebPage::extension(extension, option, output);
}

QWebPage *WebPage::createWindow(WebWindowType)
{
    // A script's window.open: a hidden view whose page hands the first address
    // to the browser and then closes.
    auto *view = new _WebView(qobject_cast<QWidget *>(parent()));
    return view->page();
}
