/*
 * Drives the login dialog against a DemoWebService that is rebuilt for each test. Before that,
 * init removes user.ini and the key file and resets the API credentials and the reply time-out.
 * Helpers find the widgets by object name, type into the fields and click the login button. Tests
 * then read the status label, which widgets are enabled, the accepted signal, what the service
 * received and what user.ini holds. Failures come from scripting the login page or from pointing
 * the web API at a port the service is not on. Remembered passwords are stored in the xc1:
 * protected form.
 */
#include "BuildTime.h"
#include "CapturedLog.h"
#include "LinuxUserKeyFile.h"
#include "ServiceTestSupport.h"
#include "UserIni.h"
#include "VyxLog.h"
#include "VyxLogin.h"
#include "VyxLoginDialog.h"
#include "WebApi.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSettings>

using namespace ServiceTestSupport;

namespace {

// Long enough for a round trip on the loopback, short enough for a quick test.
const int kShortReplyTimeoutMs = 300;
// Restored in init because failure rows lower the time-out to kShortReplyTimeoutMs.
const int kDefaultReplyTimeoutMs = 10000;
const int kWaitMs = 5000;
// A row of the failure table whose service answers well, but only after the time-out.
const int kLateAnswer = 100;
// 900 ms, three times the short time-out, so the answer arrives well after the client has given
// up.
const int kLateAnswerMs = 3 * kShortReplyTimeoutMs;

// The user.ini beside the test program, which the dialog reads when built and writes after a
// successful login.
QString userIniPath()
{
    return MProgramDir::path() + "/user.ini";
}

// Opens a new QSettings on every call, so it sees what the dialog wrote. A missing key reads as an
// empty string.
QString storedValue(const QString &key)
{
    return QSettings(userIniPath(), QSettings::IniFormat).value(key).toString();
}

// Writes the file the way an older program would, using the dialog's key name remenber. QSettings
// writes the values to disk when it is destroyed at the end of the function.
void writeUserIni(const QString &userId, const QString &password, const QString &remember)
{
    QSettings settings(userIniPath(), QSettings::IniFormat);
    settings.setValue("userid", userId);
    settings.setValue("password", password);
    settings.setValue("remenber", remember);
}

// Records the addresses handed to the system browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Filled by open for each address routed to it. The update tests expect it to stay empty.
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestVyxLogin : public QObject
{
    Q_OBJECT

private slots:
    // Routes every listed scheme, including file and javascript, to m_browser. As a result, no
    // real browser starts and each address the dialog tries to open is recorded.
    void initTestCase()
    {
        for (const char *scheme : {"http", "https", "file", "ftp", "javascript"})
            QDesktopServices::setUrlHandler(scheme, &m_browser, "open");
    }

    // Files and API credentials are cleared before the dialog is built, because a new dialog fills
    // its form from user.ini, as the remember tests show with their next dialog.
    void init()
    {
        QFile::remove(userIniPath());
        QFile::remove(LinuxUserKeyFile::filePath());
        setApiReplyTimeoutMs(kDefaultReplyTimeoutMs);
        setApiUserId(QString());
        setApiPassword(QString());
        m_browser.opened.clear();
        m_service.reset(new DemoWebService);
        startService(m_service.data());
        m_dialog.reset(new VyxLoginDialog);
        m_dialog->show();
    }

    // Deletes the dialog before the service it talks to.
    void cleanup()
    {
        m_dialog.reset();
        m_service.reset();
    }

    void withoutUserIniTheFormIsEmptyAndNotRemembering()
    {
        QCOMPARE(field("lineEditUserId")->text(), QString());
        QCOMPARE(field("lineEditPassword")->text(), QString());
        QVERIFY(!rememberBox()->isChecked());
        QVERIFY(!status()->isVisible());
        QVERIFY(!part<QCheckBox>(m_dialog.data(), "checkBoxAutoLogin")->isVisible());
        QCOMPARE(field("lineEditPassword")->echoMode(), QLineEdit::Password);
        // The designed 400 x 270, grown where the fonts need more; never resizable.
        QCOMPARE(m_dialog->width(), 400);
        QVERIFY(m_dialog->height() >= 270);
        QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
    }

    void emptyFieldsAreRefusedWithoutSending_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("both empty") << "" << "" << "Phone number is empty";
        QTest::newRow("no user id") << "" << "pw" << "Phone number is empty";
        QTest::newRow("no password") << "139" << "" << "Password is empty";
    }

    // Each row is refused before sending: the message shows, the button stays enabled, and 100 ms
    // later the service has still received nothing. The user id is checked first, so the
    // both-empty row reports the phone number.
    void emptyFieldsAreRefusedWithoutSending()
    {
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(QString, message);
        typeAndLogin(userId, password);
        QCOMPARE(status()->text(), message);
        QVERIFY(status()->isVisible());
        QVERIFY(loginButton()->isEnabled());
        QTest::qWait(100);
        QVERIFY(m_service->received().isEmpty());
    }

    void aSuccessfulLoginHandsTheServiceCredentialsOn_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "13912345678" << "typed-password";
        QTest::newRow("password with query characters") << "13912345678" << "a&b#c+d=e%41 f";
        QTest::newRow("user id of one blank") << " " << "pw";
        QTest::newRow("user id holding a placeholder") << "%2" << "%1";
    }

    // Rows put query characters, a lone blank, and the strings %1 and %2 into the credentials.
    // They must reach the service decoded exactly as typed. While the request is out, the form is
    // locked. After success, the service's id and token become the API credentials in place of the
    // typed ones.
    void aSuccessfulLoginHandsTheServiceCredentialsOn()
    {
        QFETCH(QString, userId);
        QFETCH(QString, password);
        m_service->setAccount(DemoAccount{userId, password, "50017", "token-50017"});
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        typeAndLogin(userId, password);
        QCOMPARE(status()->text(), QString("Please wait..."));
        QVERIFY(!loginButton()->isEnabled());
        QVERIFY(!field("lineEditUserId")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kWaitMs);

        QCOMPARE(m_service->received().size(), 1);
        const DemoHttpRequest request = m_service->received().first();
        QCOMPARE(request.path, QString("/webapi/login.aspx"));
        QCOMPARE(request.queryValue("uid"), userId);
        QCOMPARE(request.queryValue("pwd"), password);
        // The build parameter is the program's own build time as an unsigned 32-bit number.
        QCOMPARE(request.queryValue("build"), QString::number(quint32(buildTime(ownBuildDateTime()))));
        QVERIFY(request.signatureValid);
        QCOMPARE(apiUserId(), QString("50017"));
        QCOMPARE(apiPassword(), QString("token-50017"));

        // Later requests carry the token, and the service takes them.
        QNetworkAccessManager network;
        // signedApiUrl now signs with the token from the login, and the service accepts it.
        QScopedPointer<QNetworkReply> reply(
            network.get(QNetworkRequest(QUrl(signedApiUrl("roomlist.aspx"), QUrl::TolerantMode))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), kWaitMs);
        QVERIFY(reply->readAll().contains(R"("error_code":"0")"));
    }

    void failuresShowTheirMessageAndKeepTheTypedCredentials_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const int answer = int(DemoScript::Action::Answer);
        const QString serverError = "Server error...";
        // -1 is not a script. It rewrites the web API settings to a port from freeTcpPort, where
        // the service is not listening.
        QTest::newRow("connection refused") << -1 << 0 << QByteArray() << serverError;
        // A body that reads like success still fails when the HTTP status is 500.
        QTest::newRow("HTTP 500 with JSON")
            << answer << 500 << QByteArray(R"({"error_code":0,"error_info":"","user_id":"1","user_token":"t"})")
            << serverError;
        QTest::newRow("not JSON") << answer << 200 << QByteArray("<html>busy</html>") << serverError;
        QTest::newRow("no error_info")
            << answer << 200 << QByteArray(R"({"error_code":0,"user_id":"1","user_token":"t"})") << serverError;
        QTest::newRow("error code with text")
            << answer << 200 << QByteArray(R"({"error_code":"1","error_info":"Wrong password."})")
            << "Wrong password.";
        QTest::newRow("error code without text")
            << answer << 200 << QByteArray(R"({"error_code":7,"error_info":""})") << serverError;
        QTest::newRow("success without user id")
            << answer << 200 << QByteArray(R"({"error_code":"0","error_info":"","user_token":"t"})") << serverError;
        QTest::newRow("success without token")
            << answer << 200 << QByteArray(R"({"error_code":"0","error_info":"","user_id":"1"})") << serverError;
        QTest::newRow("closed without answer")
            << int(DemoScript::Action::CloseWithoutAnswer) << 0 << QByteArray() << serverError;
        QTest::newRow("no answer until the time-out")
            << int(DemoScript::Action::Hang) << 0 << QByteArray() << serverError;
        QTest::newRow("a good answer after the time-out") << int(kLateAnswer) << 200 << QByteArray() << serverError;
    }

    // Whatever the failure, the form unlocks, shows the row's message and writes no user.ini. The
    // API credentials stay the typed id and password. The short time-out makes the Hang and
    // late-answer rows finish well within kWaitMs.
    void failuresShowTheirMessageAndKeepTheTypedCredentials()
    {
        QFETCH(int, action);
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        if (action < 0) {
            writeWebApiSettings("base_url=http://127.0.0.1:" + QByteArray::number(TestEnvironment::freeTcpPort())
                                + "/webapi/\nsign_salt=" + testSalt() + "\n");
        } else if (action == kLateAnswer) {
            m_service->script("login.aspx", DemoScript{DemoScript::Action::Answer, httpStatus, body, kLateAnswerMs});
        } else {
            m_service->script("login.aspx", DemoScript{DemoScript::Action(action), httpStatus, body, 0});
        }
        setApiReplyTimeoutMs(kShortReplyTimeoutMs);
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        typeAndLogin("13912345678", "typed-password");
        QTRY_VERIFY_WITH_TIMEOUT(loginButton()->isEnabled(), kWaitMs);
        QCOMPARE(status()->text(), message);
        QVERIFY(status()->isVisible());
        QVERIFY(field("lineEditUserId")->isEnabled());
        QVERIFY(field("lineEditPassword")->isEnabled());
        QVERIFY(rememberBox()->isEnabled());
        QCOMPARE(accepted.count(), 0);
        QVERIFY(!QFile::exists(userIniPath()));
        QCOMPARE(apiUserId(), QString("13912345678"));
        QCOMPARE(apiPassword(), QString("typed-password"));
    }

    // Once the script is cleared, one more click on the kept fields logs in with the same dialog.
    void aFailedLoginCanBeTriedAgain()
    {
        m_service->script("login.aspx", DemoScript{DemoScript::Action::Answer, 500, "oops", 0});
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        typeAndLogin("13912345678", "typed-password");
        QTRY_COMPARE_WITH_TIMEOUT(status()->text(), QString("Server error..."), kWaitMs);
        m_service->clearScripts();
        QTest::mouseClick(loginButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kWaitMs);
    }

    // The service asks for a newer program, with no page to open (or one that is
    // no web page): the message is shown, nothing is opened, the dialog stays.
    void updateRequiredWithoutAWebPageLeavesTheDialogOpen_data()
    {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("updateUrl");
        QTest::addColumn<QString>("status");
        QTest::newRow("no update page") << "Please update." << "" << "Please update.";
        QTest::newRow("no text, no page") << "" << "" << "Server error...";
        QTest::newRow("file address") << "Please update." << "file:///etc/passwd" << "Please update.";
        QTest::newRow("script address") << "Please update." << "javascript:alert(1)" << "Please update.";
        QTest::newRow("web scheme without host") << "Please update." << "http://" << "Please update.";
        QTest::newRow("other scheme") << "Please update." << "ftp://127.0.0.1/new" << "Please update.";
    }

    // Every row shows the info text in one warning box, which MessageBoxAnswerer records. An empty
    // info falls back to the server error status. No address, whether file, javascript, hostless
    // http or ftp, is handed to the browser, and the dialog stays open.
    void updateRequiredWithoutAWebPageLeavesTheDialogOpen()
    {
        QFETCH(QString, info);
        QFETCH(QString, updateUrl);
        QFETCH(QString, status);
        m_service->setUpdateRequired(true, info, updateUrl);
        MessageBoxAnswerer answerer;
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        typeAndLogin("13912345678", "typed-password");
        QTRY_VERIFY_WITH_TIMEOUT(loginButton()->isEnabled(), kWaitMs);
        QCOMPARE(answerer.texts, QStringList{info});
        QCOMPARE(answerer.titles, QStringList{"warning"});
        QCOMPARE(this->status()->text(), status);
        QVERIFY(m_browser.opened.isEmpty());
        QCOMPARE(accepted.count(), 0);
        QVERIFY(m_dialog->isVisible());
    }

    // Without remember, only the user id is written. The next dialog fills in the id and leaves
    // the password and the box empty.
    void rememberUncheckedStoresTheUserIdOnly()
    {
        typeAndLogin("13912345678", "typed-password");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(userIniPath()), kWaitMs);
        QCOMPARE(storedValue("userid"), QString("13912345678"));
        QCOMPARE(storedValue("password"), QString());
        QCOMPARE(storedValue("remenber"), QString());

        VyxLoginDialog next;
        QCOMPARE(part<QLineEdit>(&next, "lineEditUserId")->text(), QString("13912345678"));
        QCOMPARE(part<QLineEdit>(&next, "lineEditPassword")->text(), QString());
        QVERIFY(!part<QCheckBox>(&next, "checkBoxRemenber")->isChecked());
    }

    void rememberCheckedStoresTheTypedPasswordProtected()
    {
        // Clicks 5 pixels in from the left, on the box itself rather than its label.
        QTest::mouseClick(rememberBox(), Qt::LeftButton, {}, QPoint(5, rememberBox()->height() / 2));
        QVERIFY(rememberBox()->isChecked());
        typeAndLogin("13912345678", "typed-password");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(userIniPath()), kWaitMs);
        const QString stored = storedValue("password");
        // The stored text is the xc1: form, and it holds neither the password, its Base64 nor the
        // token.
        QVERIFY(stored.startsWith("xc1:"));
        QVERIFY(!stored.contains("typed-password"));
        QVERIFY(!stored.contains(QString::fromLatin1(QByteArray("typed-password").toBase64())));
        QVERIFY(!stored.contains("token-50017"));
        QCOMPARE(storedValue("remenber"), QString("*"));

        VyxLoginDialog next;
        QCOMPARE(part<QLineEdit>(&next, "lineEditPassword")->text(), QString("typed-password"));
        QVERIFY(part<QCheckBox>(&next, "checkBoxRemenber")->isChecked());
    }

    // A password stored as plain Base64 is still loaded, and after the next login it is saved
    // again in the xc1: form.
    void anOlderPlainFormStillLoadsAndIsRewrittenProtected()
    {
        writeUserIni("13912345678", QString::fromLatin1(QByteArray("typed-password").toBase64()), "*");
        m_dialog.reset(new VyxLoginDialog);
        m_dialog->show();
        QCOMPARE(field("lineEditPassword")->text(), QString("typed-password"));
        QVERIFY(rememberBox()->isChecked());
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        QTest::mouseClick(loginButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kWaitMs);
        QVERIFY(storedValue("password").startsWith("xc1:"));
        QCOMPARE(loadPassword(), QString("typed-password"));
    }

    void aStoredPasswordThatCannotBeReadAsksForItAgain_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("key file gone") << "key";
        QTest::newRow("key file refused") << "refused";
        QTest::newRow("ciphertext changed") << "ciphertext";
        QTest::newRow("user id changed") << "userid";
    }

    // Each row spoils one thing the stored password depends on: the key file, its permissions, the
    // text, or the user id it is bound to. The new dialog keeps remember checked, empties the
    // password field and says the password is lost. Typing it again saves a copy that can be read.
    void aStoredPasswordThatCannotBeReadAsksForItAgain()
    {
        QFETCH(QString, damage);
        saveUserId("13912345678");
        QVERIFY(savePassword("typed-password"));
        saveRemember(true);
        QCOMPARE(loadPassword(), QString("typed-password"));
        if (damage == "key") {
            QVERIFY(QFile::remove(LinuxUserKeyFile::filePath()));
        } else if (damage == "refused") {
            QVERIFY(QFile::setPermissions(LinuxUserKeyFile::filePath(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        } else if (damage == "ciphertext") {
            QString stored = storedValue("password");
            // Changes the character 6 places from the end to A, or to B if it already is A. The
            // text stays valid Base64 but no longer decrypts.
            stored[stored.size() - 6] = stored[stored.size() - 6] == 'A' ? 'B' : 'A';
            QSettings(userIniPath(), QSettings::IniFormat).setValue("password", stored);
        } else {
            // A different user id gives a different binding, so the old text cannot be read.
            saveUserId("13900000000");
        }
        m_dialog.reset(new VyxLoginDialog);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.data()));
        QCOMPARE(field("lineEditPassword")->text(), QString());
        QVERIFY(rememberBox()->isChecked());
        QVERIFY(status()->isVisible());
        QCOMPARE(status()->text(), QString("The saved password is lost; please type it again."));

        // Typing it again logs in as usual.
        if (damage == "refused")
            QVERIFY(QFile::setPermissions(LinuxUserKeyFile::filePath(), QFile::ReadOwner | QFile::WriteOwner));
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        typeAndLogin("13912345678", "typed-password");
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kWaitMs);
        QCOMPARE(loadPassword(), QString("typed-password"));
    }

    void aPasswordThatCannotBeProtectedIsNotRemembered()
    {
        QByteArray key;
        // After this call the key file must exist, since the next step widens its permissions.
        QVERIFY(LinuxUserKeyFile::load(&key, true));
        // A key file others can read is refused, so nothing can be sealed.
        QVERIFY(QFile::setPermissions(LinuxUserKeyFile::filePath(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QTest::mouseClick(rememberBox(), Qt::LeftButton, {}, QPoint(5, rememberBox()->height() / 2));
        QVERIFY(rememberBox()->isChecked());
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        // The login still succeeds, but with the key refused, no password or remember mark is
        // stored. The next dialog therefore shows no lost-password message.
        typeAndLogin("13912345678", "typed-password");
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kWaitMs);
        QCOMPARE(storedValue("userid"), QString("13912345678"));
        QCOMPARE(storedValue("password"), QString());
        QCOMPARE(storedValue("remenber"), QString());

        VyxLoginDialog next;
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QVERIFY(!part<QCheckBox>(&next, "checkBoxRemenber")->isChecked());
        QVERIFY(!part<QLabel>(&next, "labelStatus")->isVisible());
    }

    // The login request gets no answer. The dialog is deleted while it is pending, and 100 ms
    // later user.ini has still not been written.
    void closingTheDialogWithARequestInFlightAbortsIt()
    {
        m_service->script("login.aspx", DemoScript{DemoScript::Action::Hang, 200, QByteArray(), 0});
        typeAndLogin("13912345678", "typed-password");
        QTRY_COMPARE_WITH_TIMEOUT(m_service->received().size(), 1, kWaitMs);
        m_dialog.reset();
        QTest::qWait(100);  // a reply that reached a deleted form would crash here
        QVERIFY(!QFile::exists(userIniPath()));
    }

    // Logs at Verbose through a full login. None of these may appear in the log: the password raw
    // or encoded, the token, the signature, the salt, or any pwd= query.
    void theLogHoldsNoSecret()
    {
        CapturedLog log(VyxLog::Verbose);
        const QString password = "pw-&-Secret";
        m_service->setAccount(DemoAccount{"13912345678", password, "50017", "token-50017"});
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        typeAndLogin("13912345678", password);
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kWaitMs);
        const QByteArray text = log.text();
        QVERIFY(!text.isEmpty());
        const QString signature = m_service->received().first().queryValue("sign");
        for (const QByteArray &secret : {password.toUtf8(), QByteArray("pw-%26-Secret"), QByteArray("token-50017"),
                                         signature.toUtf8(), testSalt(), QByteArray("pwd=")})
            QVERIFY2(!text.contains(secret), secret.constData());
    }

private:
    // These helpers look the widget up by name on each call, so they follow m_dialog when a test
    // replaces it.
    QLineEdit *field(const char *name) { return part<QLineEdit>(m_dialog.data(), name); }
    QCheckBox *rememberBox() { return part<QCheckBox>(m_dialog.data(), "checkBoxRemenber"); }
    QPushButton *loginButton() { return part<QPushButton>(m_dialog.data(), "pushButtonLogin"); }
    QLabel *status() { return part<QLabel>(m_dialog.data(), "labelStatus"); }

    // Both fields are cleared first so that repeated calls replace the text instead of adding to
    // it. An empty string types nothing.
    void typeAndLogin(const QString &userId, const QString &password)
    {
        field("lineEditUserId")->clear();
        field("lineEditPassword")->clear();
        QTest::keyClicks(field("lineEditUserId"), userId);
        QTest::keyClicks(field("lineEditPassword"), password);
        QTest::mouseClick(loginButton(), Qt::LeftButton);
    }

    // Recreated in init, and deleted in cleanup after the dialog.
    QScopedPointer<DemoWebService> m_service;
    QScopedPointer<VyxLoginDialog> m_dialog;
    // A member so it lives as long as the test object, keeping the URL handlers set once in
    // initTestCase valid.
    UrlRecorder m_browser;
};

OSTRO_SERVICE_TEST_MAIN(TestVyxLogin, false)
#include "tst_VyxLogin.moc"
