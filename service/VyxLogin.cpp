/*
 * A login panel that fills its fields from user.ini, sends one signed GET request per click, and
 * guards it with a timer that aborts the request. Every finished reply goes to loginReply. It
 * matches the reply against m_pendingReply, stops the timer and, on success, accepts the parent
 * dialog and stores the credentials. m_pendingReply and m_timerId are the state that the click,
 * the timer, the reply handler and the destructor share. Both are cleared once a reply is handled.
 */
#include "VyxLogin.h"

#include "ApiReply.h"
#include "BuildTime.h"
#include "KytMessageBox.h"
#include "UserIni.h"
#include "VyxLog.h"
#include "VyxLoginForm.h"
#include "WebApi.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPushButton>
#include <QTimerEvent>
#include <QUrl>

namespace {

const char kLoginEndpoint[] = "login.aspx";
// The service's answer for a program too old to log in.
const char kUpdateRequiredCode[] = "1000";
// The white body is drawn inside the frame's 2-pixel outline.
const int kFrameInsetPx = 2;

// Only a web page is opened for the user: an update address of another scheme
// (a file, a program handler) could run anything.
bool isWebPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

} // namespace

VyxLogin::VyxLogin(QWidget *parent)
    : QWidget(parent)
    , m_form(new VyxLoginForm)
{
    // The form's widgets exist only after setupUi, so every m_form access comes after it.
    m_form->setupUi(this);
    connect(m_form->pushButtonLogin, &QPushButton::clicked, this, &VyxLogin::loginClicked);
    m_form->labelStatus->hide();
    m_form->checkBoxAutoLogin->hide();
    m_form->checkBoxRemenber->setChecked(loadRemember());
    m_form->lineEditUserId->setText(loadUserId());
    bool passwordUnreadable = false;
    m_form->lineEditPassword->setText(loadPassword(&passwordUnreadable));
    // Only a stored password that no longer unseals sets the flag. An empty store leaves the field
    // empty silently.
    if (passwordUnreadable) {
        VYX_WARN("the remembered password can no longer be unsealed; it must be typed again");
        showStatus(tr("The saved password is lost; please type it again."));
        m_form->lineEditPassword->setFocus();
    }
    m_network = new QNetworkAccessManager(this);
    // Every reply of this manager, including aborted ones, arrives in loginReply.
    connect(m_network, &QNetworkAccessManager::finished, this, &VyxLogin::loginReply);
}

VyxLogin::~VyxLogin()
{
    // A request still in flight is aborted without reaching loginReply, which
    // would otherwise run on a half-destroyed form.
    m_network->disconnect(this);
    // Only the current reply is aborted and deleted here. Replies already handed to deleteLater
    // are left to it.
    if (m_pendingReply) {
        m_pendingReply->abort();
        delete m_pendingReply;
    }
}

void VyxLogin::setInputsEnabled(bool enabled)
{
    m_form->pushButtonLogin->setEnabled(enabled);
    m_form->checkBoxRemenber->setEnabled(enabled);
    m_form->checkBoxAutoLogin->setEnabled(enabled);
    m_form->lineEditPassword->setEnabled(enabled);
    m_form->lineEditUserId->setEnabled(enabled);
}

void VyxLogin::showStatus(const QString &text)
{
    m_form->labelStatus->setText(text);
    m_form->labelStatus->setVisible(!text.isEmpty());
}

void VyxLogin::loginClicked()
{
    const QString userId = m_form->lineEditUserId->text();
    const QString password = m_form->lineEditPassword->text();
    if (userId.isEmpty()) {
        showStatus(tr("Phone number is empty"));
        return;
    }
    if (password.isEmpty()) {
        showStatus(tr("Password is empty"));
        return;
    }
    // The typed credentials are set before the URL is signed.
    setApiUserId(userId);
    setApiPassword(password);

    // buildTime gives -1 for an unreadable date, which this cast turns into 4294967295.
    const quint32 build = quint32(buildTime(ownBuildDateTime()));
    const QUrl url(signedApiUrl(QString::fromLatin1(kLoginEndpoint), {{QStringLiteral("build"), QString::number(build)}}),
                   QUrl::TolerantMode);
    VYX_INFO("login request sent to %s", qUtf8Printable(url.host()));
    // Any reply other than this one is discarded by loginReply.
    m_pendingReply = m_network->get(QNetworkRequest(url));
    // An abort makes the reply finish with an error, so loginReply still runs, stops the timer and
    // shows "Server error...".
    m_timerId = startTimer(apiReplyTimeoutMs(), Qt::CoarseTimer);
    setInputsEnabled(false);
    showStatus(tr("Please wait..."));
}

void VyxLogin::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId && m_pendingReply) {
        VYX_WARN("login request had no answer in %d ms; aborted", apiReplyTimeoutMs());
        m_pendingReply->abort();
    }
}

void VyxLogin::loginReply(QNetworkReply *reply)
{
    // Replies from earlier requests are discarded without touching the form.
    if (reply != m_pendingReply) {
        reply->deleteLater();  // a late reply of an earlier request
        return;
    }
    setInputsEnabled(true);
    // -1 marks that no timer is running.
    if (m_timerId != -1) {
        killTimer(m_timerId);
        m_timerId = -1;
    }

    QString message;
    bool succeeded = false;
    // A network failure leaves message empty, so the generic status text is shown.
    if (reply->error() != QNetworkReply::NoError) {
        VYX_WARN("login request failed: %s", ApiReply::networkErrorName(reply->error()));
    } else {
        succeeded = parseLoginReply(ApiReply::bodyText(reply->readAll()), &message);
    }

    if (succeeded) {
        // The dialog is accepted only when the parent is a QDialog. The credentials are saved
        // after the accept either way.
        if (auto *dialog = qobject_cast<QDialog *>(parentWidget()))
            dialog->accept();
        saveCredentials();
    } else {
        showStatus(message.isEmpty() ? tr("Server error...") : message);
    }
    reply->deleteLater();
    // Clearing the pointer keeps the timer and the destructor from touching a reply already queued
    // for deletion.
    m_pendingReply = nullptr;
}

void VyxLogin::saveCredentials()
{
    const bool remember = m_form->checkBoxRemenber->isChecked();
    saveUserId(m_form->lineEditUserId->text());
    bool remembered = remember;
    // With remember unchecked an empty password is stored, which always succeeds.
    if (!savePassword(remember ? m_form->lineEditPassword->text() : QString())) {
        // Without its password the flag would only bring back an empty field.
        VYX_WARN("the password could not be protected; it is not remembered");
        remembered = false;
    }
    saveRemember(remembered);
}

bool VyxLogin::parseLoginReply(const QString &body, QString *message)
{
    QJsonObject reply;
    if (!ApiReply::parseEnvelope(body, &reply)) {
        VYX_WARN("login reply is not the service's JSON answer");
        return false;
    }
    const QString code = ApiReply::memberText(reply, QStringLiteral("error_code"));
    const QString info = ApiReply::memberText(reply, QStringLiteral("error_info"));
    // memberText makes the number 1000 and the string "1000" match alike.
    if (code == QLatin1String(kUpdateRequiredCode)) {
        VYX_WARN("the service asks for a newer program");
        KytMessageBox::warning(nullptr, tr("warning"), info, QMessageBox::Ok, QMessageBox::NoButton);
        const QString updateUrl = ApiReply::memberText(reply, QStringLiteral("update_url"));
        // A rejected update address returns here, so the call still fails and shows info.
        if (!updateUrl.isEmpty())
            openUpdatePageAndQuit(updateUrl);
        *message = info;
        return false;
    }
    // Only "0" is success. A null or object error_code reads empty and counts as refused.
    if (code != QLatin1String("0")) {
        VYX_WARN("login refused by the service (code %s)", qUtf8Printable(code));
        *message = info;
        return false;
    }
    const QString serviceUserId = ApiReply::memberText(reply, QStringLiteral("user_id"));
    const QString token = ApiReply::memberText(reply, QStringLiteral("user_token"));
    if (serviceUserId.isEmpty() || token.isEmpty()) {
        VYX_WARN("login reply without user id or token");
        return false;
    }
    // After success the service's user id and token replace the typed ones for later requests.
    setApiUserId(serviceUserId);
    setApiPassword(token);
    VYX_INFO("logged in");
    return true;
}

void VyxLogin::openUpdatePageAndQuit(const QString &updateUrl)
{
    const QUrl url(updateUrl, QUrl::TolerantMode);
    // A scheme other than http or https, or a URL without a host, is refused, and the program does
    // not quit.
    if (!isWebPage(url)) {
        VYX_WARN("the service's update address is no web page; not opened");
        return;
    }
    QDesktopServices::openUrl(url);
    QCoreApplication::exit(0);
}

void VyxLogin::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // On a 100 by 50 widget, this fills the rectangle at (2,2) that is 96 by 46 pixels.
    painter.fillRect(rect().adjusted(kFrameInsetPx, kFrameInsetPx, -kFrameInsetPx, -kFrameInsetPx), Qt::white);
}
