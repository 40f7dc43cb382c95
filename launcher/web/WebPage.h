#pragma once

#include <QWebPage>

// The portal window's page: tells the portal which edition calls it (a token
// appended to the User-Agent) and keeps every new window out of the launcher:
// its address goes to the user's browser, and the launcher itself sends nothing.
class WebPage : public QWebPage
{
    Q_OBJECT

public:
    explicit WebPage(QObject *parent);

    bool supportsExtension(Extension extension) const override;
    bool extension(Extension extension, const ExtensionOption *option, ExtensionReturn *output) override;

signals:
    // The main frame's load failed for a reason other than a cancellation, after
    // any redirects: failedUrl is the address of the last step, the one that failed.
    void mainFrameLoadFailed(const QUrl &failedUrl);

protected:
    QWebPage *createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(QWebFrame *frame, const QNetworkRequest &request, NavigationType type) override;
    QString userAgentForUrl(const QUrl &url) const override;

private:
    QString m_versionType;
};
