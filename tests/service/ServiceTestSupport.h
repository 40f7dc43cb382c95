#pragma once

// Shared set-up of the service tests: the web API's settings file beside the test
// program, the demo web service with a known account and rooms, and a driver that
// answers the modal message boxes the dialogs open.

#include "DemoWebService.h"
#include "KytMessageBox.h"
#include "MProgramDir.h"
#include "TitleWidget.h"
#include "TestEnvironment.h"
#include "WebApiSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace ServiceTestSupport {

// The salt the tests share with their demo service.
inline QByteArray testSalt()
{
    return QByteArrayLiteral("Salt_of-22-characters!");
}

// Writes the web API's settings file beside the test program.
inline void writeWebApiSettings(const QByteArray &content)
{
    QFile file(WebApiSettings::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

inline void pointClientAt(const DemoWebService &service, const QByteArray &salt = testSalt())
{
    writeWebApiSettings("base_url=" + service.webApiBaseUrl().toUtf8() + "\nsign_salt=" + salt + "\n");
}

inline DemoAccount testAccount()
{
    return DemoAccount{"13912345678", "typed-password", "50017", "token-50017"};
}

inline QList<DemoRoom> testRooms()
{
    return {
        DemoRoom{"7", "Alpha", "rtmp://127.0.0.1:1935/live/alpha", 3, "0"},
        DemoRoom{"8", "Beta", "rtmp://127.0.0.1:1935/live/beta", 0, "0"},
        DemoRoom{"9", "Gamma", "rtmp://127.0.0.1:1935/live/gamma", 3, "1"},
    };
}

// Starts the demo service with the test account, rooms and salt and points the
// client at it.
inline void startService(DemoWebService *service)
{
    QVERIFY(service->listen());
    service->setSalt(testSalt());
    service->setAccount(testAccount());
    service->setRooms(testRooms());
    pointClientAt(*service);
}

// The text of the message box (kit or plain) running modally, or empty.
inline QString modalMessageText(QWidget *modal)
{
    if (auto *kit = qobject_cast<KytMessageBox *>(modal))
        return kit->messageBox()->text();
    if (auto *plain = qobject_cast<QMessageBox *>(modal))
        return plain->text();
    return QString();
}

// Answers every message box that runs modally with its OK button, and records
// the texts and titles seen. Gives up on a modal window after a time limit so a
// test cannot hang.
class MessageBoxAnswerer : public QObject
{
public:
    MessageBoxAnswerer()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { tick(); });
        m_poll.start(kPollIntervalMs);
    }
    QStringList texts;
    QStringList titles;

private:
    static constexpr int kPollIntervalMs = 10;
    // A box nobody answers within this time is closed so the test cannot hang.
    static constexpr int kModalTimeoutMs = 15000;

    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            m_current = nullptr;
            return;
        }
        if (modal != m_current) {
            m_current = modal;
            m_clock.start();
        }
        QAbstractButton *ok = nullptr;
        if (auto *kit = qobject_cast<KytMessageBox *>(modal))
            ok = kit->messageBox()->button(QMessageBox::Ok);
        else if (auto *plain = qobject_cast<QMessageBox *>(modal))
            ok = plain->button(QMessageBox::Ok);
        if (ok != nullptr) {
            texts << modalMessageText(modal);
            auto *kit = qobject_cast<KytMessageBox *>(modal);
            titles << (kit != nullptr ? kit->titleBar()->title() : modal->windowTitle());
            m_current = nullptr;
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (m_clock.elapsed() > kModalTimeoutMs) {
            modal->close();
        }
    }
    QTimer m_poll;
    QPointer<QWidget> m_current;
    QElapsedTimer m_clock;
};

// Finds a widget of the dialog by its object name.
template <typename T>
T *part(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QLatin1String(name));
    if (found == nullptr)
        qWarning("no %s in the dialog", name);
    return found;
}

} // namespace ServiceTestSupport

// A test main on the offscreen platform (unless the test asks for the real
// display) with a private config folder for the password key, made before the
// application object.
#define OSTRO_SERVICE_TEST_MAIN(TestClass, realDisplay)                              \
    int main(int argc, char **argv)                                                  \
    {                                                                                \
        if (!(realDisplay) || qEnvironmentVariableIsEmpty("DISPLAY"))                \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                 \
        QTemporaryDir configHome;                                                    \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));            \
        QApplication app(argc, argv);                                                \
        if (!TestEnvironment::copyDelivered("theme"))                                \
            qWarning("the delivered theme could not be copied");                     \
        TestClass test;                                                              \
        return QTest::qExec(&test, argc, argv);                                      \
    }
