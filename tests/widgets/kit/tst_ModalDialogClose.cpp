// Closing a modal dialog of the kit with the pointer over it, as a user does with
// its OK button, leaves no X error on the terminal: on the test session's X
// display with its window manager, which takes the dialog out of its frame while
// the program closes it.

#include "KytMessageBox.h"
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QCursor>
#include <QElapsedTimer>
#include <QMutex>
#include <QTimer>

namespace {

// A dialog closed under the pointer meets the window manager's work only now and
// then; this many closes show it on every run of the unmended program here.
const int kCloses = 40;
const int kModalTimeoutMs = 10000;

QMutex g_lock;
QStringList g_xErrors;
QtMessageHandler g_previousHandler = nullptr;

void recordXErrors(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("XCB error"))) {
        QMutexLocker locker(&g_lock);
        g_xErrors << message;
    }
    g_previousHandler(type, context, message);
}

// Clicks the box's OK button with the real pointer put over it first, the way
// the window system sees a user's click.
class ClickOkUnderThePointer : public QObject
{
public:
    ClickOkUnderThePointer()
    {
        clock.start();
        connect(&poll, &QTimer::timeout, this, [this] { tick(); });
        poll.start(10);
    }
    bool clicked = false;

private:
    void tick()
    {
        auto *box = qobject_cast<KytMessageBox *>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible() && !clicked && box->windowHandle()->isExposed()) {
            QAbstractButton *ok = box->messageBox()->button(QMessageBox::Ok);
            const QPoint centre = ok->rect().center();
            QCursor::setPos(ok->mapToGlobal(centre));
            clicked = true;
            QTest::mouseClick(ok, Qt::LeftButton, {}, centre);
            return;
        }
        if (clock.elapsed() > kModalTimeoutMs) {
            poll.stop();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    }
    QTimer poll;
    QElapsedTimer clock;
};

}  // namespace

class TestModalDialogClose : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the X display with its window manager");
        WidgetTestSupport::resetSettings();
        QVERIFY(TestEnvironment::copyDelivered("theme"));
        g_previousHandler = qInstallMessageHandler(recordXErrors);
    }

    void cleanupTestCase()
    {
        if (g_previousHandler != nullptr)
            qInstallMessageHandler(g_previousHandler);
    }

    void closingUnderThePointerLeavesNoXError()
    {
        for (int i = 0; i < kCloses; ++i) {
            ClickOkUnderThePointer driver;
            QCOMPARE(KytMessageBox::information(nullptr, "Title", "Text"), int(QMessageBox::Ok));
            QVERIFY(driver.clicked);
        }
        QTest::qWait(200);  // errors of the last close arrive
        QMutexLocker locker(&g_lock);
        QVERIFY2(g_xErrors.isEmpty(), qPrintable(QString("%1 X errors, the first: %2")
                                                     .arg(g_xErrors.size()).arg(g_xErrors.value(0))));
    }
};

OSTRO_WIDGET_DISPLAY_TEST_MAIN(TestModalDialogClose)
#include "tst_ModalDialogClose.moc"
