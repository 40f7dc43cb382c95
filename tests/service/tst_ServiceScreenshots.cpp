// Screenshots of the login dialog and the room chooser as a user sees them (the
// real display when the test session has one, else offscreen), in English and in
// Simplified Chinese, saved beside the test program under screenshots/. The
// checks are what a user would notice: every text fits its widget.

#include "ServiceTestSupport.h"
#include "VyxLoginDialog.h"
#include "VyxSelectRoomDialog.h"
#include "WebApi.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

} // namespace

class TestServiceScreenshots : public QObject
{
    Q_OBJECT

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
            QVERIFY(translator.load(TestEnvironment::binDir() + "/locale/" + language + ".qm"));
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
        setApiUserId(testAccount().serviceUserId);
        setApiPassword(testAccount().token);
        VyxSelectRoomDialog rooms;
        rooms.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rooms));
        auto *combo = part<QComboBox>(&rooms, "comboBoxRoomList");
        QTRY_VERIFY_WITH_TIMEOUT(combo->isVisible(), kWaitMs);
        QTest::qWait(50);
        QVERIFY(rooms.grab().save(screenshotPath("rooms-long-name")));
        QTRY_VERIFY(combo->width() >= combo->sizeHint().width());
    }
};

OSTRO_SERVICE_TEST_MAIN(TestServiceScreenshots, true)
#include "tst_ServiceScreenshots.moc"
