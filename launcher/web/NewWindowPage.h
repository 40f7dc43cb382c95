#pragma once

#include <QWebPage>

// The page of a hidden new-window view: the first web address it is asked to
// load goes to the user's browser, once; nothing is loaded, and the view closes.
class NewWindowPage : public QWebPage
{
    Q_OBJECT

public:
    explicit NewWindowPage(QWidget *view);

protected:
    bool acceptNavigationRequest(QWebFrame *frame, const QNetworkRequest &request, NavigationType type) override;

private:
    bool m_handedOn = false;
};
