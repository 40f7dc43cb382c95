// Screenshots of the login dialog and the room chooser as a user sees them (the
// real display when the test session has one, else offscreen), in English and in
// Simplified Chinese, saved beside the test program under screenshots/. The
// checks are what a user would notice: every text fits its widget.

#include "AppStyleSheet.h"
#include "ServiceTestSupport.h"
#include "VyxLoginDialog.h"
#include "VyxSelectRoomDialog.h"
#include "WebApi.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTranslator>

using namespace ServiceTestSupport;

namespace {

const int kWaitMs = 5000;

QString screenshotPath(const QString &name)
{
    QDir().mkpath(MProgramDir::path() + "/screenshots");
    return MProgramDir::path() + "/screenshots/" + name + ".png";
}

// Texts that do not fit: a label or button narrower than its text.
QStringList clippedTexts(QWidget *window)
{
    QStringList clipped;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty()
            && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            clipped << label->text();
    }
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->isVisible() && button->fontMetrics().horizontalAdvance(button->text()) > button->width())
            clipped << button->text();
    }
    return clipped;
}

// The closed list shows its current entry cut: its text field is narrower than
// the entry's icon, the stylesheet's gap of 6 pixels after it, and its text.
bool currentEntryCut(const QComboBox *list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    option.iconSize = list->iconSize();
    option.currentText = list->currentText();
    option.currentIcon = list->itemIcon(list->currentIndex());
    option.subControls = QStyle::SC_All;
    const QRect field =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    const int iconGap = 6;
    int needed = list->fontMetrics().horizontalAdvance(list->currentText());
    if (!option.currentIcon.isNull())
        needed += list->iconSize().width() + iconGap;
    return needed > field.width();
}

// The window as the screen shows it, with whatever the window manager draws.
bool saveScreenOf(QWidget *window, const QString &name)
{
    QTest::qWait(100);  // the last paint reaches the screen
    QScreen *screen = window->screen();
    const QRect shown = window->frameGeometry().intersected(screen->geometry());
    if (shown.isEmpty())
        qWarning("%s is off the screen at %d,%d", qPrintable(name), window->x(), window->y());
    return screen->grabWindow(0).copy(shown.translated(-screen->geometry().topLeft())).save(screenshotPath(name));
}

QList<DemoRoom> demoRooms()
{
    return {
        DemoRoom{"101", "Morning Market Review", "rtmp://127.0.0.1:1935/live/demo-room-101", 3, "0"},
        DemoRoom{"102", "Evening Q&A", "rtmp://127.0.0.1:1935/live/demo-room-102", 3, "1"},
        DemoRoom{"103", "Guest Lecture", "rtmp://127.0.0.1:1935/live/demo-room-103", 0, "0"},
    };
}

// The capturer's look while it lives: its stylesheet and the English catalogue
// that the delivered settings name.
class CapturerLook
{
public:
    CapturerLook()
    {
        TestEnvironment::copyDelivered("stylesheet");
        rebuildStyleSheet();
        loaded = translator.load(TestEnvironment::deliveredDir() + "/locale/en.qm");
        QCoreApplication::installTranslator(&translator);
    }
    ~CapturerLook()
    {
        QCoreApplication::removeTranslator(&translator);
        qApp->setStyleSheet(QString());
    }
    bool loaded = false;

private:
    QTranslator translator;
};

QPoint placeIn(QWidget *window, const char *name)
{
    QWidget *part = window->findChild<QWidget *>(QLatin1String(name));
    return part != nullptr ? part->mapTo(window, QPoint(0, 0)) : QPoint(-1, -1);
}

} // namespace

class TestServiceScreenshots : public QObject
{
    Q_OBJECT

    // Shows the chooser to the service's user and waits for its room list.
    void showWithItsList(VyxSelectRoomDialog *rooms)
    {
        setApiUserId(testAccount().serviceUserId);
        setApiPassword(testAccount().token);
        rooms->show();
        QVERIFY(QTest::qWaitForWindowExposed(rooms));
        QTRY_VERIFY_WITH_TIMEOUT(part<QComboBox>(rooms, "comboBoxRoomList")->isVisible(), kWaitMs);
    }

private slots:
    void dialogs_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "";
        QTest::newRow("Simplified Chinese") << "zh";
    }

    void dialogs()
    {
        QFETCH(QString, language);
        QTranslator translator;
        if (!language.isEmpty()) {
            QVERIFY(translator.load(TestEnvironment::deliveredDir() + "/locale/" + language + ".qm"));
            QCoreApplication::installTranslator(&translator);
        }
        const QString suffix = language.isEmpty() ? "en" : language;
        DemoWebService service;
        startService(&service);
        QFile::remove(MProgramDir::path() + "/user.ini");

        VyxLoginDialog login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QTest::keyClicks(part<QLineEdit>(&login, "lineEditUserId"), testAccount().userId);
        QTest::mouseClick(part<QPushButton>(&login, "pushButtonLogin"), Qt::LeftButton);
        QVERIFY(part<QLabel>(&login, "labelStatus")->isVisible());
        QVERIFY(login.grab().save(screenshotPath("login-" + suffix)));
        QVERIFY2(clippedTexts(&login).isEmpty(), qPrintable(clippedTexts(&login).join(", ")));

        setApiUserId(testAccount().serviceUserId);
        setApiPassword(testAccount().token);
        VyxSelectRoomDialog rooms;
        rooms.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rooms));
        QVERIFY(rooms.grab().save(screenshotPath("rooms-loading-" + suffix)));
        auto *combo = part<QComboBox>(&rooms, "comboBoxRoomList");
        QTRY_VERIFY_WITH_TIMEOUT(combo->isVisible(), kWaitMs);
        QTest::qWait(50);
        QVERIFY(rooms.grab().save(screenshotPath("rooms-" + suffix)));
        QVERIFY2(clippedTexts(&rooms).isEmpty(), qPrintable(clippedTexts(&rooms).join(", ")));
        QVERIFY(combo->width() >= combo->minimumSizeHint().width());
        QCoreApplication::removeTranslator(&translator);
    }

    // A room name longer than the chooser's first width: the whole entry shows.
    void longRoomName()
    {
        DemoWebService service;
        startService(&service);
        service.setRooms({DemoRoom{"101", "Morning Market Review", "rtmp://127.0.0.1:1935/live/a", 3, "0"}});
        VyxSelectRoomDialog rooms;
        showWithItsList(&rooms);
        auto *combo = part<QComboBox>(&rooms, "comboBoxRoomList");
        QTest::qWait(50);
        QVERIFY(rooms.grab().save(screenshotPath("rooms-long-name")));
        QTRY_VERIFY(combo->width() >= combo->sizeHint().width());
    }

    // A wrong password puts its message under the login button; the fields the
    // user typed into stay where they were.
    void wrongPasswordLeavesTheFieldsInPlace()
    {
        CapturerLook look;
        QVERIFY(look.loaded);
        DemoWebService service;
        startService(&service);
        QFile::remove(MProgramDir::path() + "/user.ini");
        VyxLoginDialog login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        const char *parts[] = {"lineEditUserId", "lineEditPassword", "checkBoxRemenber", "pushButtonLogin"};
        QList<QPoint> before;
        for (const char *name : parts)
            before << placeIn(&login, name);

        auto *userId = part<QLineEdit>(&login, "lineEditUserId");
        QTest::mouseClick(userId, Qt::LeftButton);
        QTest::keyClicks(userId, testAccount().userId);
        auto *password = part<QLineEdit>(&login, "lineEditPassword");
        QTest::mouseClick(password, Qt::LeftButton);
        QTest::keyClicks(password, "not-the-password");
        QVERIFY(saveScreenOf(&login, "login-typed"));
        QTest::mouseClick(part<QPushButton>(&login, "pushButtonLogin"), Qt::LeftButton);
        auto *status = part<QLabel>(&login, "labelStatus");
        QTRY_VERIFY_WITH_TIMEOUT(status->isVisible() && status->text() != tr("Please wait..."), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(&login, "pushButtonLogin")->isEnabled(), kWaitMs);
        QTest::qWait(50);
        QVERIFY(saveScreenOf(&login, "login-wrong-password"));

        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(placeIn(&login, parts[i]), before.at(i));
        QVERIFY(login.rect().contains(QRect(status->mapTo(&login, QPoint(0, 0)), status->size())));
        QVERIFY2(clippedTexts(&login).isEmpty(), qPrintable(clippedTexts(&login).join(", ")));
    }

    // The chooser as the capturer shows it: every entry whole in the closed list,
    // the chooser on the screen, and the refusal's box with its whole title.
    void roomChooserShowsEntriesAndRefusalWhole()
    {
        CapturerLook look;
        QVERIFY(look.loaded);
        DemoWebService service;
        startService(&service);
        service.setRooms(demoRooms());
        VyxSelectRoomDialog rooms;
        showWithItsList(&rooms);
        auto *combo = part<QComboBox>(&rooms, "comboBoxRoomList");
        QTest::qWait(100);  // the window manager places the widened chooser
        QVERIFY(saveScreenOf(&rooms, "rooms-capturer"));
        QVERIFY2(!currentEntryCut(combo), qPrintable(combo->currentText()));
        // In English the room's name and its microphone state are two words apart.
        for (int row = 0; row < combo->count(); ++row)
            QVERIFY2(combo->itemText(row).contains(QRegularExpression("\\w \\((no )?primary mic\\)$")),
                     qPrintable(combo->itemText(row)));
        QVERIFY(rooms.screen()->availableGeometry().contains(rooms.frameGeometry()));

        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView *list = combo->view();
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kWaitMs);
        const int guest = combo->findText("Guest Lecture", Qt::MatchStartsWith);
        QVERIFY(guest >= 0);
        for (int row = combo->currentIndex(); row < guest; ++row)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), guest, kWaitMs);
        QVERIFY2(!currentEntryCut(combo), qPrintable(combo->currentText()));

        QString problem = "no box";
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == &rooms || !modal->isVisible())
                return;
            poll.stop();
            if (!QTest::qWaitForWindowExposed(modal))
                qWarning("the refusal's box was never shown");
            QTest::qWait(100);  // drawn and placed on the display
            modal->screen()->grabWindow(0).save(screenshotPath("rooms-refusal-screen"));
            auto *box = qobject_cast<KytMessageBox *>(modal);
            if (box == nullptr) {
                problem = "the refusal's title is drawn by the window manager, which may cut it";
                modal->close();
                return;
            }
            const QLabel *title = box->titleBar()->findChild<QLabel *>("TitleLabel");
            problem = title->fontMetrics().horizontalAdvance(title->text()) > title->contentsRect().width()
                          ? "title cut: " + title->text()
                          : QString();
            QTest::mouseClick(box->messageBox()->button(QMessageBox::Ok), Qt::LeftButton);
        });
        poll.start(20);
        QTest::mouseClick(part<QPushButton>(&rooms, "pushButtonOK"), Qt::LeftButton);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

OSTRO_SERVICE_TEST_MAIN(TestServiceScreenshots, true)
#include "tst_ServiceScreenshots.moc"
