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

protected:
    QWebPage *createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(QWebFrame *frame, const QNetworkRequest &request, NavigationType type) override;
    QString userAgentForUrl(const QUrl &url) const override;

private:
    QString m_versionType;
};
