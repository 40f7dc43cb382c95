// Opens an http or https address with a host in the user's browser; anything
// else is refused.
#include "SystemBrowser.h"


#include <QDesktopServices>
#include <QtDebug>

bool openInSystemBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qWarning("Not opening a non-web address in the browser (scheme %s)", qUtf8Printable(scheme));
        return false;
    }
    // "http:relative" or "http:///path" has no host: the system's handler would
    // guess one (or a local file) for it.
    if (!url.isValid() || url.host().isEmpty()) {
        qWarning("Not opening a web address without a host in the browser");
        return false;
    }
    QDesktopServices::openUrl(url);
    return true;
}
