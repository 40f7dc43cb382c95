#pragma once

#include <QWebView>

// The hidden, self-deleting view behind a portal's new window. It is never shown;
// its page refuses every navigation before a request leaves the launcher, hands
// the first web address to the user's browser and closes the view.
class _WebView : public QWebView
{
    Q_OBJECT

public:
    explicit _WebView(QWidget *parent);

public slots:
    void urlChanged(QUrl url);

protected:
    void showEvent(QShowEvent *event) override;
};
