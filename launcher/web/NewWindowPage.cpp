// The page of a hidden new-window view: hands its first address to the system browser.
#include "NewWindowPage.h"

#include "SystemBrowser.h"

#include <QNetworkRequest>

NewWindowPage::NewWindowPage(QWidget *view) : QWebPage(view)
{
}

bool NewWindowPage::acceptNavigationRequest(QWebFrame *, const QNetworkRequest &request, NavigationType)
{
    const QUrl url = request.url();
    // The engine starts a new window on an empty page; that needs no network.
    if (url.isEmpty() || url.toString() == QLatin1String("about:blank"))
        return true;
    if (!m_handedOn) {
        m_handedOn = true;
        openInSystemBrowser(url);
        QMetaObject::invokeMethod(parent(), "close", Qt::QueuedConnection);
    }
    return false;
}
