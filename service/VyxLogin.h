#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class VyxLoginForm;

// The login form: sends the web API's login request for the typed user id and
// password, and on success hands the service's id and token to every later
// request, remembers the login in user.ini and accepts the enclosing dialog.
class VyxLogin : public QWidget
{
    Q_OBJECT

public:
    explicit VyxLogin(QWidget *parent = nullptr);
    ~VyxLogin() override;

    void setInputsEnabled(bool enabled);
    void showStatus(const QString &text);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void loginClicked();
    void loginReply(QNetworkReply *reply);

private:
    // True on success; otherwise the message to show (empty: "Server error...").
    bool parseLoginReply(const QString &body, QString *message);
    void openUpdatePageAndQuit(const QString &updateUrl);
    // Remembers the user id and, when the box is checked and it can be protected,
    // the password with the remember flag.
    void saveCredentials();

    std::unique_ptr<VyxLoginForm> m_form;
    QPointer<QNetworkReply> m_pendingReply;  // not owned; null when nothing is pending
    QNetworkAccessManager *m_network;        // child of this widget
    int m_timerId = -1;
};
