// Opens an http or https address in the user's browser; anything else is refused.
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
    QDesktopServices::openUrl(url);
    return true;
}
