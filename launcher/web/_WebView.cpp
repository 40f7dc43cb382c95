// The hidden, self-deleting view behind a portal's new window.
#include "_WebView.h"

#include "NewWindowPage.h"
#include "QNewWinNetworkAccessManager.h"

#include <QShowEvent>

_WebView::_WebView(QWidget *parent) : QWebView(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_WState_Hidden, true);
    setAttribute(Qt::WA_WState_Visible, false);
    connect(this, SIGNAL(urlChanged(QUrl)), this, SLOT(urlChanged(QUrl)));
    // The page hands the first address to the browser and closes this view, which WA_DeleteOnClose
    // then deletes.
    auto *page = new NewWindowPage(this);
    // The manager is parented to the view, so it is deleted with it.
    page->setNetworkAccessManager(new QNewWinNetworkAccessManager(this));
    setPage(page);
}

void _WebView::urlChanged(QUrl)
{
}

void _WebView::showEvent(QShowEvent *event)
{
    event->ignore();
}
