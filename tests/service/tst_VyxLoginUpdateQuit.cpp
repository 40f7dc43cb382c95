// The service asks for a newer program and names its update page: the page opens
// in the browser and the program quits with exit code 0. Quitting ends every event
// loop of this process, so this case has a test program of its own.

#include "ServiceTestSupport.h"
#include "VyxLoginDialog.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>

using namespace ServiceTestSupport;

namespace {

const int kWaitMs = 5000;
const int kNotQuitExitCode = 99;

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestVyxLoginUpdateQuit : public QObject
{
    Q_OBJECT

private slots:
    void theUpdatePageOpensAndTheProgramQuits()
    {
        UrlRecorder browser;
        QDesktopServices::setUrlHandler("http", &browser, "open");
        QFile::remove(MProgramDir::path() + "/user.ini");
        DemoWebService service;
        startService(&service);
        service.setUpdateRequired(true, "Please update.", "http://127.0.0.1:9/download/new version");

        VyxLoginDialog dialog;
        MessageBoxAnswerer answerer;
        QTimer::singleShot(0, &dialog, [&dialog] {
            QTest::keyClicks(part<QLineEdit>(&dialog, "lineEditUserId"), "13912345678");
            QTest::keyClicks(part<QLineEdit>(&dialog, "lineEditPassword"), "typed-password");
            QTest::mouseClick(part<QPushButton>(&dialog, "pushButtonLogin"), Qt::LeftButton);
        });
        // A guard against hanging when the program fails to quit.
        QTimer::singleShot(kWaitMs, [] { QCoreApplication::exit(kNotQuitExitCode); });
        dialog.open();
        const int exitCode = QCoreApplication::exec();

        QCOMPARE(exitCode, 0);
        QVERIFY(dialog.result() != QDialog::Accepted);
        QCOMPARE(answerer.texts, QStringList{"Please update."});
        QCOMPARE(browser.opened.size(), 1);
        QCOMPARE(browser.opened.first().toString(), QString("http://127.0.0.1:9/download/new version"));
        QVERIFY(!QFile::exists(MProgramDir::path() + "/user.ini"));
    }
};

OSTRO_SERVICE_TEST_MAIN(TestVyxLoginUpdateQuit, false)
#include "tst_VyxLoginUpdateQuit.moc"
