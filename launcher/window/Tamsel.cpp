// The launcher's only window: the frameless portal window.
#include "Tamsel.h"

#include "CapturerStart.h"
#include "CookieJar.h"
#include "FramelessDragFilter.h"
#include "JsExtObj.h"
#include "LauncherResources.h"
#include "PortalSettings.h"
#include "SystemBrowser.h"
#include "WebPage.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QShowEvent>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebSecurityOrigin>
#include <QWebSettings>
#include <QWebView>
#include <QtDebug>

namespace {

// The page repeats its room report; the offer ends once none came for this long.
const qint64 kMicReportTimeoutMs = 1000;
// How often the offer is checked, so the button goes 1 to 1.5 s after the last report.
const int kMicCheckIntervalMs = 500;
// Frame margins: the frame picture's shadow when normal, none when maximised.
const int kNormalFrameMarginPx = 7;
const int kMaximisedFrameMarginPx = 0;
const QSize kMinimumWindowSize(800, 400);

const char kMenuStyleSheet[] =
    "QMenu{background-color: white;border:1px solid #ccc;color:#666}QMenu::separator{background:#ddd;height:1px;}"
    "QMenu::item{padding-left: 40px; padding-top: 14px; padding-right: 40px; padding-bottom: 14px;}"
    "QMenu::item:!selected{background-color:transparent}QMenu::item:selected{background-color:#eeeeee;"
    "border-color:rgba(44,142,197,128);}QMenu::icon{padding-left:20px;background-color:transparent}";

// The pages that may drive the launcher: the portal's own and the compiled-in
// error page.
bool isTrustedPage(const QUrl &url)
{
    return PortalSettings::isPortalAddress(url) || PortalSettings::isErrorPage(url);
}

// Inner frames are judged by their security origin: a blank or script-written
// frame has the origin of the page that made it, and only the launcher's own
// compiled-in pages have the "qrc" one.
bool hasTrustedOrigin(const QWebFrame *frame)
{
    const QWebSecurityOrigin origin = frame->securityOrigin();
    if (origin.scheme() == QLatin1String("qrc"))
        return true;
    QUrl url;
    url.setScheme(origin.scheme());
    url.setHost(origin.host());
    if (origin.port() > 0)
        url.setPort(origin.port());
    return PortalSettings::isPortalAddress(url);
}

bool innerFramesAreTrusted(const QWebFrame *frame)
{
    for (const QWebFrame *child : frame->childFrames()) {
        if (!hasTrustedOrigin(child) || !innerFramesAreTrusted(child))
            return false;
    }
    return true;
}

}  // namespace

Tamsel::Tamsel(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    initLauncherResources();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint);
    ui.setupUi(this);
    setMinimumSize(kMinimumWindowSize);

    auto *page = new WebPage(ui.webView);
    ui.webView->setPage(page);
    connect(ui.webView, SIGNAL(loadFinished(bool)), this, SLOT(LoadFinished(bool)));
    connect(ui.webView, SIGNAL(loadStarted()), this, SLOT(LoadStarted()));
    connect(page->mainFrame(), SIGNAL(javaScriptWindowObjectCleared()), this, SLOT(JavaScriptWindowObjectCleared()));
    connect(page, SIGNAL(mainFrameLoadFailed(QUrl)), this, SLOT(MainFrameLoadFailed(QUrl)));
    // Clipboard access is the page's to give, and only portal pages get it.
    page->settings()->setAttribute(QWebSettings::JavascriptCanAccessClipboard, false);
    connect(page, SIGNAL(frameCreated(QWebFrame *)), this, SLOT(FrameCreated(QWebFrame *)));

    for (QAbstractButton *button : {static_cast<QAbstractButton *>(ui.toolButtonClose), static_cast<QAbstractButton *>(ui.toolButtonMax),
                                    static_cast<QAbstractButton *>(ui.toolButtonMin), static_cast<QAbstractButton *>(ui.toolButtonRestore),
                                    static_cast<QAbstractButton *>(ui.toolButtonOption), static_cast<QAbstractButton *>(ui.buttonCaption)})
        connect(button, SIGNAL(clicked()), this, SLOT(TitleBarClicked()));
    ui.toolButtonRestore->hide();

    page->networkAccessManager()->setCookieJar(new CookieJar(this));
    connect(page->networkAccessManager(), SIGNAL(finished(QNetworkReply *)), this,
            SLOT(HttpResponseFinished(QNetworkReply *)));

    buildOptionMenu();
    if (PortalSettings::isLecturerEdition(PortalSettings::editionType()))
        ui.labelVerType->setText(QCoreApplication::translate("TamselClass", "讲师版"));
    ui.webView->load(PortalSettings::startPageUrl());

    connect(ui.btnPublish, SIGNAL(clicked()), this, SLOT(PublishClicked()));
    ui.btnPublish->hide();

    m_dragFilter = new FramelessDragFilter(
        this, {[this] { return ui.btnPublish->isVisible(); }, [this] { Max(); }});
    qApp->installEventFilter(m_dragFilter);
}

Tamsel::~Tamsel()
{
    qApp->removeEventFilter(m_dragFilter);
}

void Tamsel::buildOptionMenu()
{
    m_optionMenu = new QMenu(this);
    m_optionMenu->setStyleSheet(QLatin1String(kMenuStyleSheet));
    m_optionMenu->addAction(QIcon(QStringLiteral("://Tamsel/image/menu_about.png")), QStringLiteral("关于Tamsel财经"),
                            this, SLOT(MenuAboutTrigger()));
    m_optionMenu->addSeparator();
    m_optionMenu->addAction(QIcon(QStringLiteral("://Tamsel/image/menu_help.png")), QStringLiteral("使用帮助"), this,
                            SLOT(MenuHelpTrigger()));
    m_optionMenu->addSeparator();
    m_optionMenu->addAction(QIcon(QStringLiteral("://Tamsel/image/menu_update.png")), QStringLiteral("软件升级"),
                            this, SLOT(MenuUpdateTrigger()));
    m_optionMenu->addSeparator();
    m_optionMenu->addAction(QIcon(QStringLiteral("://Tamsel/image/menu_more.png")), QStringLiteral("联系我们"), this,
                            SLOT(MenuMoreTrigger()));
    ui.toolButtonOption->setMenu(m_optionMenu);
}

bool Tamsel::HitTestFrame() const
{
    return m_dragFilter->zoneAtGlobal(QCursor::pos()) != FrameZone::None;
}

// ---- title bar and window states

void Tamsel::TitleBarClicked()
{
    QObject *button = sender();
    if (button == ui.toolButtonMax || button == ui.toolButtonRestore)
        Max();
    else if (button == ui.toolButtonMin)
        showMinimized();
    else if (button == ui.toolButtonOption)
        ui.toolButtonOption->showMenu();
    else if (button == ui.toolButtonClose)
        close();
    else if (button == ui.buttonCaption)
        ui.webView->load(PortalSettings::startPageUrl());
}

void Tamsel::MenuAboutTrigger()
{
    ui.webView->load(PortalSettings::pageUrl(QStringLiteral("/Client/About.aspx"), false));
}

void Tamsel::MenuHelpTrigger()
{
    ui.webView->load(PortalSettings::pageUrl(QStringLiteral("/Client/Help.aspx"), false));
}

void Tamsel::MenuUpdateTrigger()
{
    ui.webView->load(PortalSettings::pageUrl(QStringLiteral("/Client/Update.aspx"), false));
}

void Tamsel::MenuMoreTrigger()
{
    ui.webView->load(PortalSettings::pageUrl(QStringLiteral("/Client/More.aspx"), false));
}

void Tamsel::Max()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void Tamsel::setFrameMargin(int marginPx)
{
    ui.verticalLayout_2->setContentsMargins(marginPx, marginPx, marginPx, marginPx);
    update();
}

void Tamsel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        if (windowState() == Qt::WindowMaximized) {
            ui.toolButtonMax->hide();
            ui.toolButtonRestore->show();
            setFrameMargin(kMaximisedFrameMarginPx);
        } else if (windowState() == Qt::WindowNoState) {
            ui.toolButtonMax->show();
            ui.toolButtonRestore->hide();
            setFrameMargin(kNormalFrameMarginPx);
        }
    }
    QWidget::changeEvent(event);
}

void Tamsel::showEvent(QShowEvent *event)
{
    // A maximised window shown again by the system (restored from minimised)
    // comes back normal.
    if (isMaximized() && event->spontaneous())
        QMetaObject::invokeMethod(this, &QWidget::showNormal, Qt::QueuedConnection);
    QWidget::showEvent(event);
}

// ---- page loading and the error page

void Tamsel::LoadStarted()
{
    const QUrl requested = ui.webView->page()->mainFrame()->requestedUrl();
    if (requested.toString().startsWith(QLatin1String("http"))) {
        m_lastHttpUrl = requested.toString();
        ++m_httpLoadSerial;
    }
}

void Tamsel::HttpResponseFinished(QNetworkReply *reply)
{
    // A load the user or the page replaced is cancelled, not failed.
    if (reply->error() == QNetworkReply::NoError || reply->error() == QNetworkReply::OperationCanceledError)
        return;
    if (reply->url().toString() == m_lastHttpUrl)
        queueErrorPage();
}

void Tamsel::MainFrameLoadFailed(const QUrl &failedUrl)
{
    // The engine reports the main page's failure after following its redirects,
    // so the address that failed may differ from the one requested: the error
    // page offers the requested one again.
    if (!failedUrl.scheme().startsWith(QLatin1String("http")) || m_lastHttpUrl.isEmpty())
        return;
    qWarning("The portal page failed to load at %s", qUtf8Printable(PortalSettings::loggable(failedUrl)));
    queueErrorPage();
}

void Tamsel::queueErrorPage()
{
    if (m_errorPageSerial == m_httpLoadSerial)
        return;
    m_errorPageSerial = m_httpLoadSerial;
    QMetaObject::invokeMethod(this, [this] { ErrorPage(); }, Qt::QueuedConnection);
}

void Tamsel::ErrorPage()
{
    const QString failed = m_lastHttpUrl.isEmpty() ? ui.webView->url().toString() : m_lastHttpUrl;
    qWarning("Showing the error page for %s", qUtf8Printable(PortalSettings::loggable(QUrl(failed))));
    ui.webView->load(PortalSettings::errorPageUrl(failed));
}

void Tamsel::LoadFinished(bool)
{
    qDebug("LoadFinished");
}

// ---- the script object

void Tamsel::JavaScriptWindowObjectCleared()
{
    QWebFrame *frame = ui.webView->page()->mainFrame();
    UpdateClipboardAccess();
    const QUrl url = frame->url();
    // Only the portal's own pages and the compiled-in error page may drive the
    // launcher; a page of any other site gets no script object.
    if (!isTrustedPage(url))
        return;
    frame->addToJavaScriptWindowObject(QStringLiteral("JsExtObj"), new JsExtObj(this), QWebFrame::ScriptOwnership);
}

void Tamsel::FrameCreated(QWebFrame *frame)
{
    connect(frame, SIGNAL(javaScriptWindowObjectCleared()), this, SLOT(UpdateClipboardAccess()));
    connect(frame, SIGNAL(urlChanged(QUrl)), this, SLOT(UpdateClipboardAccess()));
    connect(frame, SIGNAL(destroyed()), this, SLOT(UpdateClipboardAccess()), Qt::QueuedConnection);
}

void Tamsel::UpdateClipboardAccess()
{
    // The setting holds for the whole page: a frame of another site inside a
    // portal page takes it away from every frame while it is there.
    QWebPage *page = ui.webView->page();
    const bool allowed = isTrustedPage(page->mainFrame()->url()) && innerFramesAreTrusted(page->mainFrame());
    page->settings()->setAttribute(QWebSettings::JavascriptCanAccessClipboard, allowed);
}

void Tamsel::OpenWindow(QVariant url)
{
    const QUrl address(url.toString(), QUrl::TolerantMode);
    qDebug("OpenWindow %s", qUtf8Printable(PortalSettings::loggable(address)));
    openInSystemBrowser(address);
}

void Tamsel::Exit()
{
    QCoreApplication::exit(0);
}

void Tamsel::HomePage()
{
    ui.webView->load(PortalSettings::homePageUrl());
}

// ---- the publish offer

void Tamsel::OnMic(QVariant roomId, QVariant userId, QVariant pwd)
{
    const QString room = roomId.toString();
    // A report without a room offers nothing.
    if (room.isEmpty())
        return;
    if (room != m_roomId) {
        if (m_micTimerId != -1)
            killTimer(m_micTimerId);
        m_micTimerId = startTimer(kMicCheckIntervalMs);
        m_roomId = room;
        m_userId = userId.toString();
        m_pwd = pwd.toString();
        ui.btnPublish->show();
    } else {
        SignalRoomAlive(room, userId.toString());
    }
    m_micClock.start();
}

void Tamsel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_micTimerId || m_micTimerId == -1)
        return;
    if (m_micClock.elapsed() > kMicReportTimeoutMs)
        endPublishOffer();
}

void Tamsel::endPublishOffer()
{
    killTimer(m_micTimerId);
    m_micTimerId = -1;
    ui.btnPublish->hide();
    m_roomId.clear();
}

void Tamsel::PublishClicked()
{
    if (m_roomId.isEmpty())
        return;
    if (!StartPublisher(m_roomId, m_userId, m_pwd))
        reportCapturerNotStarted();
}

void Tamsel::reportCapturerNotStarted()
{
    // The cause is in the log already (LaunchProcess writes it); the user is told
    // that nothing started, without waiting in a nested event loop.
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                tr("The publishing program could not be started. Please reinstall the program."),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("capturerNotStartedBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
