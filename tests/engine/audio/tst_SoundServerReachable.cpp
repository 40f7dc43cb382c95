/*
 * Checks linuxSoundServerReachable against rows that each set this process's HOME,
 * XDG_RUNTIME_DIR, PULSE_SERVER and client.conf. Each row then starts a private pulseaudio through
 * RowServer, or a QLocalServer that never replies, or nothing at all, and uses pactl to confirm
 * that setup before comparing the function's answer with the row's expected reachability.
 * initTestCase skips machines without the tools or with a system-wide server, and it clears
 * inherited variables so that each row sees only what it sets.
 */
#include "LinuxAudioBackend.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Whether a sound server answers, wherever the sound library itself would find it:
// a server named by PULSE_SERVER or by client.conf's default-server, or in the
// home's runtime place of a session without XDG_RUNTIME_DIR (root's), and none
// where nothing answers.
class TestSoundServerReachable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersWhereTheLibraryLooks_data();
    void answersWhereTheLibraryLooks();
};

namespace {

// kServerStartMs bounds process start, the kill wait, each pactl run and the whole polling loop;
// kPollMs is the pause between pactl attempts.
const int kServerStartMs = 10000;
const int kPollMs = 50;

// Where the row's server listens.
enum Place {
    NoServer,       // nothing listens
    SocketElsewhere, // a socket in a folder of the test's own
    HomeRuntime,    // the default place of a session without XDG_RUNTIME_DIR
    SilentSocket,   // a socket that accepts but never speaks
};
// How the client is told where it is.
enum Naming { DefaultLookup, PulseServerVariable, ClientConf };

// A PulseAudio of the row's own, with nothing but its native protocol.
class RowServer
{
public:
    // Kills a server that is still running and waits for it, so the next row never finds it
    // answering.
    ~RowServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(kServerStartMs);
    }

    // Runs pulseaudio in the foreground with no default script (-n), no idle exit and no shared
    // memory, loading only the native unix protocol with anonymous auth. socketArgument is
    // appended to that module's arguments, for example " socket=<root>/elsewhere/native", or left
    // empty for the default place. It returns true once the process has started, not once it
    // answers.
    bool start(const QProcessEnvironment &environment, const QString &socketArgument)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("pulseaudio"),
                        {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=0"),
                         QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1") + socketArgument});
        return m_process.waitForStarted(kServerStartMs);
    }

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

private:
    QProcess m_process;
};

bool pactlAnswers()
{
    return TestEnvironment::run(QStringLiteral("pactl"), {QStringLiteral("info")}, kServerStartMs).exitCode == 0;
}

// Polls pactl every kPollMs until it succeeds, kServerStartMs passes, or the server exits; an
// exited server gives false at once. Each pactl run has its own timeout, so the total wait can
// exceed kServerStartMs.
bool waitUntilPactlAnswers(const RowServer &server)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kServerStartMs && server.isRunning()) {
        if (pactlAnswers())
            return true;
        QThread::msleep(kPollMs);
    }
    return false;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// PulseAudio's runtime folders of a home without XDG_RUNTIME_DIR live in /tmp,
// linked from the home.
void removeRuntimeFolders(const QString &home)
{
    const QDir pulse(home + QStringLiteral("/.config/pulse"));
    // QDir::System makes the listing include links whose targets are already gone; only links
    // named *-runtime are followed.
    for (const QFileInfo &link : pulse.entryInfoList({QStringLiteral("*-runtime")}, QDir::System | QDir::Dirs)) {
        if (link.isSymLink())
            QDir(link.symLinkTarget()).removeRecursively();
    }
}

}  // namespace

void TestSoundServerReachable::initTestCase()
{
    if (TestEnvironment::findTool(QStringLiteral("pulseaudio")).isEmpty()
        || TestEnvironment::findTool(QStringLiteral("pactl")).isEmpty())
        QSKIP("pulseaudio and pactl are not installed");
    // A socket at this path would be found by every row, including the rows that expect no server.
    if (QFile::exists(QStringLiteral("/var/run/pulse/native")))
        QSKIP("a system-wide sound server runs on this machine, which every client finds");
    // Nothing of the session's own server or display leaks into the rows.
    for (const char *name : {"PULSE_SERVER", "PULSE_CLIENTCONFIG", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH",
                             "XDG_CONFIG_HOME", "DISPLAY"})
        qunsetenv(name);
}

// Place and Naming are stored as int columns. Only rows with a running server expect reachable to
// be true.
void TestSoundServerReachable::answersWhereTheLibraryLooks_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("naming");
    QTest::addColumn<bool>("runtimeFolderSet");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("PULSE_SERVER names a socket outside the runtime folder")
        << int(SocketElsewhere) << int(PulseServerVariable) << true << true;
    QTest::newRow("client.conf's default-server, no XDG_RUNTIME_DIR")
        << int(SocketElsewhere) << int(ClientConf) << false << true;
    QTest::newRow("client.conf's default-server, XDG_RUNTIME_DIR elsewhere")
        << int(SocketElsewhere) << int(ClientConf) << true << true;
    QTest::newRow("the home's runtime place, no XDG_RUNTIME_DIR")
        << int(HomeRuntime) << int(DefaultLookup) << false << true;
    QTest::newRow("no server") << int(NoServer) << int(DefaultLookup) << true << false;
    QTest::newRow("no server, no XDG_RUNTIME_DIR") << int(NoServer) << int(DefaultLookup) << false << false;
    QTest::newRow("PULSE_SERVER names a missing socket")
        << int(NoServer) << int(PulseServerVariable) << true << false;
    QTest::newRow("PULSE_SERVER names a socket that never answers")
        << int(SilentSocket) << int(PulseServerVariable) << true << false;
}

void TestSoundServerReachable::answersWhereTheLibraryLooks()
{
    QFETCH(int, place);
    QFETCH(int, naming);
    QFETCH(bool, runtimeFolderSet);
    QFETCH(bool, reachable);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString home = root.filePath(QStringLiteral("home"));
    // Rows that set XDG_RUNTIME_DIR point it here, where no socket ever exists, so a server can be
    // found only through the row's naming.
    const QString runtimeFolder = root.filePath(QStringLiteral("xdg"));   // always empty
    const QString socket = root.filePath(QStringLiteral("elsewhere/native"));
    const QString serverHome = root.filePath(QStringLiteral("server-home"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(runtimeFolder) && QDir().mkpath(QFileInfo(socket).path())
            && QDir().mkpath(serverHome));
    QFile::setPermissions(runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The client: this process, as the capturer would be.
    qputenv("HOME", home.toUtf8());
    if (runtimeFolderSet)
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.toUtf8());
    else
        qunsetenv("XDG_RUNTIME_DIR");
    QByteArray clientConf = "autospawn = no\n";   // pactl, the oracle here, must not start one either
    if (naming == ClientConf)
        clientConf += "default-server = unix:" + socket.toUtf8() + "\n";
    // client.conf is written for every row, so autospawn stays off even where no server is named.
    writeFile(home + QStringLiteral("/.config/pulse/client.conf"), clientConf);
    if (naming == PulseServerVariable)
        qputenv("PULSE_SERVER", "unix:" + socket.toUtf8());
    else
        qunsetenv("PULSE_SERVER");

    RowServer server;
    QLocalServer silent;
    // The server's environment drops PULSE_SERVER and XDG_RUNTIME_DIR. SocketElsewhere gives it a
    // separate home and runtime path, so only the explicit socket can reach it. HomeRuntime shares
    // the client's HOME, so its default socket lands in the home's runtime place.
    if (place == SocketElsewhere || place == HomeRuntime) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PULSE_SERVER"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        const bool elsewhere = place == SocketElsewhere;
        if (elsewhere) {
            environment.insert(QStringLiteral("HOME"), serverHome);
            environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), root.filePath(QStringLiteral("server-run")));
        }
        QVERIFY(server.start(environment, elsewhere ? QStringLiteral(" socket=") + socket : QString()));
        // pactl runs with this process's environment, so success shows the row's naming already
        // leads to the server before the function is asked.
        QVERIFY2(waitUntilPactlAnswers(server), "the row's server does not answer pactl");
    } else if (place == SilentSocket) {
        // The listener accepts connections but never speaks, so the function must give up and
        // report false.
        QVERIFY(silent.listen(socket));
    } else {
        // NoServer rows first prove that nothing answers, so a false from the function reflects
        // the setup and not a stray server.
        QVERIFY2(!pactlAnswers(), "a server answers where the row wants none");
    }

    QElapsedTimer clock;
    clock.start();
    const bool answered = linuxSoundServerReachable();
    // The time is logged to show how long a silent socket or a missing server holds up the check.
    qInfo("answered in %lld ms", clock.elapsed());
    // Runs before QCOMPARE, because a failed comparison returns at once and would otherwise leave
    // the /tmp folders behind.
    removeRuntimeFolders(home);
    QCOMPARE(answered, reachable);
}

QTEST_GUILESS_MAIN(TestSoundServerReachable)
#include "tst_SoundServerReachable.moc"
