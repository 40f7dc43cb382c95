// The demo program as scripts/run.sh starts it: it writes the settings the
// capturer beside it reads, and a new user logs in with the demo account and
// sees each answer of the room chooser.

#include "ServiceTestSupport.h"
#include "VyxLoginDialog.h"
#include "VyxSelectRoomDialog.h"
#include "WebApi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <sys/stat.h>

using namespace ServiceTestSupport;

namespace {

const int kWaitMs = 10000;
// The publish address checked at the end must carry this port.
const char kRtmpPort[] = "19350";

QString programPath()
{
    return TestEnvironment::binDir() + "/ostro-demo-service";
}

} // namespace

class TestDemoServiceProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Removed so the program writes fresh settings and the login is a new user's.
        QFile::remove(WebApiSettings::filePath());
        QFile::remove(MProgramDir::path() + "/user.ini");
        m_program.setProgram(programPath());
        // Port 0 leaves the choice of web port to the program; --write-settings makes it write the
        // settings file at the given path.
        m_program.setArguments({"--port", "0", "--rtmp-port", kRtmpPort, "--settings", WebApiSettings::filePath(),
                                "--write-settings"});
        m_program.start();
        QVERIFY(m_program.waitForStarted(kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(m_program.canReadLine(), kWaitMs);
        // The first line on standard output announces the web address once it listens.
        QVERIFY(m_program.readLine().startsWith("demo web service at http://127.0.0.1:"));
    }

    void cleanupTestCase()
    {
        m_program.kill();
        m_program.waitForFinished(kWaitMs);
    }

    void theSettingsPointAtTheServiceWithAFreshSaltForTheOwnerOnly()
    {
        QVERIFY(apiUrl("x").startsWith("http://127.0.0.1:"));
        // The salt written is 22 characters long.
        QCOMPARE(WebApiSettings::value("sign_salt").size(), 22);
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(WebApiSettings::filePath()).constData(), &status), 0);
        // Only the owner may read and write the settings file.
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
    }

    void aNewUserLogsInWithTheDemoAccountAndSeesEachAnswer()
    {
        VyxLoginDialog login;
        login.show();
        QSignalSpy loggedIn(&login, &QDialog::accepted);
        QTest::keyClicks(part<QLineEdit>(&login, "lineEditUserId"), "13800000000");
        QTest::keyClicks(part<QLineEdit>(&login, "lineEditPassword"), "demo1234");
        QTest::mouseClick(part<QPushButton>(&login, "pushButtonLogin"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(loggedIn.count(), 1, kWaitMs);

        VyxSelectRoomDialog rooms;
        rooms.show();
        auto *combo = part<QComboBox>(&rooms, "comboBoxRoomList");
        auto *ok = part<QPushButton>(&rooms, "pushButtonOK");
        QTRY_VERIFY_WITH_TIMEOUT(combo->isVisible(), kWaitMs);
        QCOMPARE(combo->count(), 3);
        // The third room is labelled as having no primary mic.
        QCOMPARE(combo->itemText(2), QString("Guest Lecture(no primary mic)"));

        // Made before the clicks, because each refused room opens a modal box it answers with OK
        // and records.
        MessageBoxAnswerer answerer;
        combo->setCurrentIndex(2);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts.size(), 1, kWaitMs);
        combo->setCurrentIndex(1);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts.size(), 2, kWaitMs);
        // The third room is refused for its mic and the second because it is already publishing.
        QCOMPARE(answerer.texts, QStringList({"not primary mic", "Room is publishing..."}));

        QSignalSpy chosen(&rooms, &QDialog::accepted);
        // The OK button must be enabled again before the last choice.
        QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), kWaitMs);
        combo->setCurrentIndex(0);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(chosen.count(), 1, kWaitMs);
        // The first room's publish address uses the RTMP port the program was given.
        QCOMPARE(rooms.publishUrl(), QString("rtmp://127.0.0.1:%1/live/demo-room-101").arg(kRtmpPort));
    }

    void aBadOptionIsRefusedWithTheUsage()
    {
        const TestEnvironment::ProcessResult result = TestEnvironment::run(programPath(), {"--colour", "red"});
        // An unknown option ends the program with code 2.
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.standardError.contains("usage: ostro-demo-service"));
    }

private:
    QProcess m_program;
};

// false: always runs on the offscreen platform.
OSTRO_SERVICE_TEST_MAIN(TestDemoServiceProgram, false)
#include "tst_DemoServiceProgram.moc"
