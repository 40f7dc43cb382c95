/*
 * Drives the room-choice dialog against a local demo web service and checks what the user sees and
 * what reaches the service. Before each case, init sets the shared API state (reply time-out,
 * service user id, token and a starting timestamp) and starts a fresh service. Each case then
 * scripts the replies it needs and calls open(). Opening sends GetTimeStamp.aspx and then
 * roomlist.aspx, and pressing OK sends roomstatus.aspx. The dialog's answer decides whether it is
 * accepted, and cleanup deletes the dialog before the service.
 */
#include "CapturedLog.h"
#include "ServiceTestSupport.h"
#include "VyxLog.h"
#include "VyxLoginDialog.h"
#include "VyxSelectRoomDialog.h"
#include "WebApi.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>

using namespace ServiceTestSupport;

namespace {

// Long enough for a round trip on the loopback, short enough for a quick test.
const int kShortReplyTimeoutMs = 300;
// init restores this before every case, so a case that shortens the time-out to
// kShortReplyTimeoutMs does not pass the shorter value on to the cases after it.
const int kDefaultReplyTimeoutMs = 10000;
// Upper bound for each QTRY wait. It is well above kShortReplyTimeoutMs, so the cases that time
// out (Hang) still finish inside it.
const int kWaitMs = 5000;
// The timestamp apiTimestamp holds at the start of each case. Rows whose server time is not usable
// expect it unchanged, both in apiTimestamp and in the ts of the list request.
const QString kStartTimestamp = "1600000000";
// The text expected for every failure that carries no usable error text of its own.
const QString kServerError = "Server error...";
// The style's gap between an entry's icon and its text.
const int kIconTextGapPx = 4;

// Wraps room elements in a success envelope (error_code "0", empty error_info). For example,
// roomList("") gives an empty room_list array, which the "empty list" row expects to show "No
// Room!".
QByteArray roomList(const QByteArray &elements)
{
    return R"({"error_code":"0","error_info":"","room_list":[)" + elements + "]}";
}

} // namespace

class TestVyxSelectRoom : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every case. Each case gets a new DemoWebService, so scripts and recorded
    // requests never carry from one case into the next.
    void init()
    {
        setApiReplyTimeoutMs(kDefaultReplyTimeoutMs);
        // As after a login: the service's user id and token.
        setApiUserId(testAccount().serviceUserId);
        setApiPassword(testAccount().token);
        apiTimestamp = kStartTimestamp;
        m_service.reset(new DemoWebService);
        startService(m_service.data());
    }

    // The dialog is deleted before the service, so it never outlives the service it talks to.
    void cleanup()
    {
        m_dialog.reset();
        m_service.reset();
    }

    // Traces the normal path: the scripted time 1700000123 becomes the ts of the list request.
    // Alpha, the first entry, has user status 3 and room id 7. Pressing OK sends roomid=7 and
    // accepts with Alpha's publish URL.
    void theServerTimeSignsTheListAndAFreeRoomIsAccepted()
    {
        m_service->script("GetTimeStamp.aspx", DemoScript{DemoScript::Action::Answer, 200, "1700000123", 0});
        open();
        // Checked right after show, before any reply has come back: only the status label is
        // visible.
        QCOMPARE(status()->text(), QString("Loading Room List..."));
        QVERIFY(!combo()->isVisible());
        QVERIFY(!okButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(combo()->isVisible(), kWaitMs);
        QVERIFY(okButton()->isVisible());
        QVERIFY(!status()->isVisible());
        // As built, or wider when an entry needs it.
        QCOMPARE(m_dialog->height(), 130);
        QVERIFY(m_dialog->width() >= 320);

        QCOMPARE(paths(), QStringList({"/webapi/GetTimeStamp.aspx", "/webapi/roomlist.aspx"}));
        // Index 1 is the list request, because paths() shows the time request always comes first.
        const DemoHttpRequest list = m_service->received().at(1);
        QCOMPARE(list.queryValue("ts"), QString("1700000123"));
        QVERIFY(list.signatureValid);

        QCOMPARE(comboTexts(), QStringList({"Alpha(primary mic)", "Beta(no primary mic)", "Gamma(primary mic)"}));
        for (int index = 0; index < combo()->count(); ++index)
            QVERIFY(!combo()->itemIcon(index).isNull());
        const QVariantMap alpha = combo()->itemData(0).toMap();
        QCOMPARE(alpha.value("roomName").toString(), QString("Alpha"));
        QCOMPARE(alpha.value("roomId").toString(), QString("7"));
        QCOMPARE(alpha.value("userStatus").toInt(), 3);

        // The spy is created before the click so that an acceptance emitted during the reply is
        // counted.
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kWaitMs);
        const DemoHttpRequest check = m_service->received().last();
        QCOMPARE(check.path, QString("/webapi/roomstatus.aspx"));
        QCOMPARE(check.queryValue("roomid"), QString("7"));
        QVERIFY(check.signatureValid);
        QCOMPARE(m_dialog->publishUrl(), QString("rtmp://127.0.0.1:1935/live/alpha"));
    }

    // A body is adopted only when it is a positive number that fits 32 bits, sent with HTTP 200; a
    // trailing line end is allowed. For example, 99999999999 is above 4294967295 and is dropped,
    // and so are 0, -5, an empty body, text, HTTP 500, a closed connection and a time-out. Every
    // dropped row keeps kStartTimestamp.
    void theServerTimeIsAdoptedOnlyWhenUsable_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("timestamp");
        const int answer = int(DemoScript::Action::Answer);
        QTest::newRow("number") << answer << 200 << QByteArray("1700000123") << "1700000123";
        QTest::newRow("number with a line end") << answer << 200 << QByteArray("1700000123\r\n") << "1700000123";
        QTest::newRow("zero") << answer << 200 << QByteArray("0") << kStartTimestamp;
        QTest::newRow("empty") << answer << 200 << QByteArray("") << kStartTimestamp;
        QTest::newRow("not a number") << answer << 200 << QByteArray("soon") << kStartTimestamp;
        QTest::newRow("negative") << answer << 200 << QByteArray("-5") << kStartTimestamp;
        QTest::newRow("beyond 32 bits") << answer << 200 << QByteArray("99999999999") << kStartTimestamp;
        QTest::newRow("HTTP 500") << answer << 500 << QByteArray("1700000123") << kStartTimestamp;
        QTest::newRow("closed without answer")
            << int(DemoScript::Action::CloseWithoutAnswer) << 0 << QByteArray() << kStartTimestamp;
        QTest::newRow("no answer until the time-out")
            << int(DemoScript::Action::Hang) << 0 << QByteArray() << kStartTimestamp;
    }

    // The list still loads in every row, and it is signed with whatever timestamp was kept. The
    // 300 ms time-out lets the Hang row fail over well inside kWaitMs.
    void theServerTimeIsAdoptedOnlyWhenUsable()
    {
        QFETCH(int, action);
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, timestamp);
        setApiReplyTimeoutMs(kShortReplyTimeoutMs);
        m_service->script("GetTimeStamp.aspx", DemoScript{DemoScript::Action(action), httpStatus, body, 0});
        open();
        QTRY_VERIFY_WITH_TIMEOUT(combo()->isVisible(), kWaitMs);
        QCOMPARE(apiTimestamp, timestamp);
        QCOMPARE(m_service->received().last().queryValue("ts"), timestamp);
        QVERIFY(m_service->received().last().signatureValid);
    }

    // Each failure shows kServerError unless error_code is non-zero and error_info is non-empty.
    // HTTP 500 fails even with a good list, and error_code is read both as the string "3" and as
    // the number 3. A list whose elements all lack a name or publish_url, or an empty list, shows
    // "No Room!" instead.
    void listFailuresShowTheirMessage_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const int answer = int(DemoScript::Action::Answer);
        QTest::newRow("HTTP 500 with a list") << answer << 500 << roomList(R"({"room_name":"A","publish_url":"u"})")
                                              << kServerError;
        QTest::newRow("error code with text")
            << answer << 200 << QByteArray(R"({"error_code":"3","error_info":"Please log in again."})")
            << "Please log in again.";
        QTest::newRow("error code without text")
            << answer << 200 << QByteArray(R"({"error_code":3,"error_info":""})") << kServerError;
        QTest::newRow("no room list") << answer << 200 << QByteArray(R"({"error_code":"0","error_info":""})")
                                      << kServerError;
        QTest::newRow("room list not an array")
            << answer << 200 << QByteArray(R"({"error_code":"0","error_info":"","room_list":{}})") << kServerError;
        QTest::newRow("not JSON") << answer << 200 << QByteArray("<html/>") << kServerError;
        QTest::newRow("no error_info") << answer << 200 << QByteArray(R"({"error_code":"0","room_list":[]})")
                                       << kServerError;
        QTest::newRow("closed without answer")
            << int(DemoScript::Action::CloseWithoutAnswer) << 0 << QByteArray() << kServerError;
        QTest::newRow("no answer until the time-out")
            << int(DemoScript::Action::Hang) << 0 << QByteArray() << kServerError;
        QTest::newRow("no usable room")
            << answer << 200
            << roomList(R"({"room_name":"","publish_url":"u","user_status":3},)"
                        R"({"room_name":"A","publish_url":"","user_status":3},{"room_id":"5"})")
            << "No Room!";
        QTest::newRow("empty list") << answer << 200 << roomList("") << "No Room!";
    }

    void listFailuresShowTheirMessage()
    {
        QFETCH(int, action);
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        setApiReplyTimeoutMs(kShortReplyTimeoutMs);
        m_service->script("roomlist.aspx", DemoScript{DemoScript::Action(action), httpStatus, body, 0});
        open();
        QTRY_COMPARE_WITH_TIMEOUT(status()->text(), message, kWaitMs);
        QVERIFY(status()->isVisible());
        // After the message appears, the test pauses briefly so that any later event runs, and
        // then checks that the list and OK stay hidden.
        QTest::qWait(50);
        QVERIFY(!combo()->isVisible());
        QVERIFY(!okButton()->isVisible());
    }

    // Elements with an empty room_name or publish_url are dropped (the first and third elements).
    // room_id 2 is read as "2", and user_status "3" as 3, which gives the "(primary mic)" label. A
    // missing user_status counts as 0, which gives "(no primary mic)".
    void unusableElementsAreSkippedAndStatusesReadAsIntegers()
    {
        m_service->script("roomlist.aspx",
                          DemoScript{DemoScript::Action::Answer, 200,
                                     roomList(R"({"room_name":"","publish_url":"u1","room_id":"1","user_status":3},)"
                                              R"({"room_name":"Two","publish_url":"u2","room_id":2,"user_status":"3"},)"
                                              R"({"room_name":"Three","publish_url":"","room_id":"3"},)"
                                              R"({"room_name":"Four","publish_url":"u4","room_id":"4"})"),
                                     0});
        open();
        QTRY_VERIFY_WITH_TIMEOUT(combo()->isVisible(), kWaitMs);
        QCOMPARE(comboTexts(), QStringList({"Two(primary mic)", "Four(no primary mic)"}));
        QCOMPARE(combo()->itemData(0).toMap().value("roomId").toString(), QString("2"));
        QCOMPARE(combo()->itemData(1).toMap().value("userStatus").toInt(), 0);
    }

    // The first name is wider than the list at its built width but fits the screen. The second, 40
    // repeats, is wider than the screen, so only a screen-limited width can be checked.
    void longRoomNamesAreShownWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fitsTheScreen");
        QTest::newRow("longer than the list") << "Morning Market Review" << true;
        QTest::newRow("longer than the screen") << QString("Evening Review ").repeated(40).trimmed() << false;
    }

    void longRoomNamesAreShownWhole()
    {
        QFETCH(QString, name);
        QFETCH(bool, fitsTheScreen);
        m_service->setRooms({DemoRoom{"101", name, "rtmp://127.0.0.1:1935/live/a", 3, "0"},
                             DemoRoom{"8", "Beta", "rtmp://127.0.0.1:1935/live/beta", 0, "0"}});
        open();
        // Taken before the list arrives, so the centre comparison below measures the widening.
        const QRect before = m_dialog->frameGeometry();
        QTRY_VERIFY_WITH_TIMEOUT(combo()->isVisible(), kWaitMs);
        const QString entry = name + "(primary mic)";
        QCOMPARE(combo()->currentText(), entry);
        QCOMPARE(combo()->itemData(0, Qt::ToolTipRole).toString(), entry);
        QCOMPARE(combo()->toolTip(), entry);
        const int textWidth = combo()->fontMetrics().horizontalAdvance(entry);
        const int screenWidth = m_dialog->screen()->availableGeometry().width();
        if (fitsTheScreen)
            QTRY_VERIFY2(shownTextWidth() >= textWidth, qPrintable(QString::number(shownTextWidth())));
        else
            QTRY_VERIFY(m_dialog->width() > screenWidth / 2);  // as wide as the screen allows
        // Widened about its centre and kept on the screen.
        QVERIFY(qAbs(m_dialog->frameGeometry().center().x() - before.center().x()) <= 1);
        // The widened frame must lie fully inside the screen's available area.
        QVERIFY(m_dialog->screen()->availableGeometry().contains(m_dialog->frameGeometry()));

        // The list opened with a click, the other entry taken with the keys: the
        // tool tip follows what is shown.
        QTest::mouseClick(combo(), Qt::LeftButton);
        // With the popup open, Down moves from the long-named room (index 0) to Beta, and Return
        // selects it.
        QAbstractItemView *popup = combo()->view();
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_COMPARE(combo()->currentText(), QString("Beta(no primary mic)"));
        QCOMPARE(combo()->toolTip(), QString("Beta(no primary mic)"));
    }

    // Beta's user status is 0. Pressing OK shows a box with the program title and sends no status
    // request, since the request count stays the same. The dialog stays open with OK enabled.
    void aRoomWithoutThePrimaryMicIsRefusedWithoutAsking()
    {
        open();
        QTRY_VERIFY_WITH_TIMEOUT(combo()->isVisible(), kWaitMs);
        combo()->setCurrentIndex(1);  // Beta
        // Counts the time and list requests already made, so any request caused by OK would show
        // up as a difference.
        const int sent = m_service->received().size();
        MessageBoxAnswerer answerer;
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts, QStringList{"not primary mic"}, kWaitMs);
        QCOMPARE(answerer.titles, QStringList{QString::fromUtf8("Tamsel财经直播发布端")});
        QTest::qWait(50);
        QCOMPARE(m_service->received().size(), sent);
        QVERIFY(m_dialog->isVisible());
        QVERIFY(okButton()->isEnabled());
    }

    // Gamma is at index 2, and the service answers that it is already publishing. After the box,
    // OK and the list are usable again, and a second choice, Alpha, is accepted.
    void aBusyRoomLeavesTheDialogOpenForAnother()
    {
        open();
        QTRY_VERIFY_WITH_TIMEOUT(combo()->isVisible(), kWaitMs);
        combo()->setCurrentIndex(2);  // Gamma, publishing already
        MessageBoxAnswerer answerer;
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts, QStringList{"Room is publishing..."}, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(okButton()->isEnabled(), kWaitMs);
        QVERIFY(combo()->isEnabled());
        QCOMPARE(accepted.count(), 0);

        combo()->setCurrentIndex(0);  // Alpha
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kWaitMs);
        QCOMPARE(m_dialog->publishUrl(), QString("rtmp://127.0.0.1:1935/live/alpha"));
    }

    // Status-check failures: HTTP 500, a non-zero error_code, status "2", a missing status, a
    // non-JSON body and a time-out each produce one box and no acceptance. Only a non-empty
    // error_info replaces kServerError.
    void statusFailuresShowABoxAndKeepChoosing_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const int answer = int(DemoScript::Action::Answer);
        QTest::newRow("HTTP 500") << answer << 500 << QByteArray(R"({"error_code":"0","error_info":"","status":"0"})")
                                  << kServerError;
        QTest::newRow("error code with text")
            << answer << 200 << QByteArray(R"({"error_code":"4","error_info":"No such room."})") << "No such room.";
        QTest::newRow("error code without text")
            << answer << 200 << QByteArray(R"({"error_code":"4","error_info":""})") << kServerError;
        QTest::newRow("unknown status") << answer << 200 << QByteArray(R"({"error_code":"0","error_info":"","status":"2"})")
                                        << kServerError;
        QTest::newRow("no status") << answer << 200 << QByteArray(R"({"error_code":"0","error_info":""})")
                                   << kServerError;
        QTest::newRow("not JSON") << answer << 200 << QByteArray("busy") << kServerError;
        QTest::newRow("no answer until the time-out")
            << int(DemoScript::Action::Hang) << 0 << QByteArray() << kServerError;
    }

    void statusFailuresShowABoxAndKeepChoosing()
    {
        QFETCH(int, action);
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        setApiReplyTimeoutMs(kShortReplyTimeoutMs);
        m_service->script("roomstatus.aspx", DemoScript{DemoScript::Action(action), httpStatus, body, 0});
        open();
        QTRY_VERIFY_WITH_TIMEOUT(combo()->isVisible(), kWaitMs);
        MessageBoxAnswerer answerer;
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        QTest::mouseClick(okButton(), Qt::LeftButton);
        // Checked at once, before the reply: the list and OK are disabled while the check is in
        // flight.
        QVERIFY(!okButton()->isEnabled());
        QVERIFY(!combo()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts, QStringList{message}, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(okButton()->isEnabled(), kWaitMs);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(m_dialog->isVisible());
    }

    // error_code and status sent as the number 0, not as strings, still accept.
    void aStatusGivenAsTheNumberZeroAccepts()
    {
        m_service->script("roomstatus.aspx", DemoScript{DemoScript::Action::Answer, 200,
                                                        R"({"error_code":0,"error_info":"","status":0})", 0});
        open();
        QTRY_VERIFY_WITH_TIMEOUT(combo()->isVisible(), kWaitMs);
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kWaitMs);
    }

    // Opening twice repeats both requests, so four paths are recorded in order.
    void everyOpeningFetchesTimeAndListAgain()
    {
        for (int opening = 0; opening < 2; ++opening) {
            open();
            QTRY_VERIFY_WITH_TIMEOUT(combo()->isVisible(), kWaitMs);
            QCOMPARE(combo()->count(), 3);
        }
        QCOMPARE(paths(), QStringList({"/webapi/GetTimeStamp.aspx", "/webapi/roomlist.aspx",
                                       "/webapi/GetTimeStamp.aspx", "/webapi/roomlist.aspx"}));
    }

    // The list request hangs. The test waits until both requests have reached the service, deletes
    // the dialog, then keeps the event loop running so that any late reply is delivered.
    void closingTheDialogWithARequestInFlightAbortsIt()
    {
        m_service->script("roomlist.aspx", DemoScript{DemoScript::Action::Hang, 200, QByteArray(), 0});
        open();
        QTRY_COMPARE_WITH_TIMEOUT(m_service->received().size(), 2, kWaitMs);
        m_dialog.reset();
        QTest::qWait(100);  // a reply that reached a deleted form would crash here
    }

    // A whole login and room choice, as a user does it: nothing secret in the log.
    void theLogHoldsNoSecret()
    {
        // Captures the log at Verbose. The user id and password are cleared and user.ini is
        // removed, so the login below has to supply the credentials itself.
        CapturedLog log(VyxLog::Verbose);
        setApiUserId(QString());
        setApiPassword(QString());
        QFile::remove(MProgramDir::path() + "/user.ini");
        {
            VyxLoginDialog login;
            login.show();
            QSignalSpy accepted(&login, &QDialog::accepted);
            QTest::keyClicks(part<QLineEdit>(&login, "lineEditUserId"), testAccount().userId);
            QTest::keyClicks(part<QLineEdit>(&login, "lineEditPassword"), testAccount().password);
            QTest::mouseClick(part<QPushButton>(&login, "pushButtonLogin"), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kWaitMs);
        }
        open();
        QTRY_VERIFY_WITH_TIMEOUT(combo()->isVisible(), kWaitMs);
        QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, kWaitMs);

        // Finding "roomstatus" shows the requests were logged at all; without it, the absence
        // checks below would pass on an empty log.
        const QByteArray text = log.text();
        QVERIFY(text.contains("roomstatus"));
        // The password, token, salt, the publish path, the sign= and pwd= keys, and every
        // signature actually sent must all be absent from the log.
        QList<QByteArray> secrets = {testAccount().password.toUtf8(), testAccount().token.toUtf8(), testSalt(),
                                     QByteArray("live/alpha"), QByteArray("sign="), QByteArray("pwd=")};
        for (const DemoHttpRequest &request : m_service->received()) {
            if (!request.queryValue("sign").isEmpty())
                secrets << request.queryValue("sign").toUtf8();
        }
        for (const QByteArray &secret : secrets)
            QVERIFY2(!text.contains(secret), secret.constData());
    }

private:
    // Replaces any earlier dialog, deleting it, so a case can open a second time.
    void open()
    {
        m_dialog.reset(new VyxSelectRoomDialog);
        m_dialog->show();
    }
    // These three helpers look up the named children of the current dialog on each call.
    QComboBox *combo() { return part<QComboBox>(m_dialog.data(), "comboBoxRoomList"); }
    QPushButton *okButton() { return part<QPushButton>(m_dialog.data(), "pushButtonOK"); }
    QLabel *status() { return part<QLabel>(m_dialog.data(), "labelStatus"); }

    // The width the list's own face gives the current entry's text, beside its icon.
    int shownTextWidth()
    {
        // The style's edit-field rectangle, less the icon width and kIconTextGapPx. For example, a
        // 300 px field with a 16 px icon leaves 280 px for the text.
        QStyleOptionComboBox option;
        option.initFrom(combo());
        option.editable = false;
        const QRect field = combo()->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, combo());
        return field.width() - combo()->iconSize().width() - kIconTextGapPx;
    }

    QStringList comboTexts()
    {
        QStringList texts;
        for (int index = 0; index < combo()->count(); ++index)
            texts << combo()->itemText(index);
        return texts;
    }

    // Request paths in the order the service received them.
    QStringList paths() const
    {
        QStringList result;
        for (const DemoHttpRequest &request : m_service->received())
            result << request.path;
        return result;
    }

    // Members are destroyed in reverse order of declaration, so the dialog also goes before the
    // service when the test object itself is destroyed.
    QScopedPointer<DemoWebService> m_service;
    QScopedPointer<VyxSelectRoomDialog> m_dialog;
};

OSTRO_SERVICE_TEST_MAIN(TestVyxSelectRoom, false)
#include "tst_VyxSelectRoom.moc"
