/*
 * Starts a private pulseaudio daemon whose home, runtime and state paths lie in a temporary
 * folder. Its modules are loaded from the command line: an anonymous unix socket, a null sink fed
 * by a sine, and module-always-sink. Once the process is up, PULSE_SERVER of this process is
 * pointed at the socket. From then on every pactl run through TestEnvironment, and every audio
 * client of the test, reaches this daemon. start() then polls `pactl info` until the daemon
 * answers and makes the sink's monitor the default source. kill() and the destructor end the
 * daemon with SIGKILL.
 */
#include "PrivatePulseAudio.h"

#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
const int kStartTimeoutMs = 10000;
const int kPollMs = 50;
}

PrivatePulseAudio::~PrivatePulseAudio()
{
    kill();
}

bool PrivatePulseAudio::start()
{
    const QString pulseaudio = TestEnvironment::findTool(QStringLiteral("pulseaudio"));
    // A temporary folder that could not be made is reported with the same message as a missing
    // binary.
    if (pulseaudio.isEmpty() || !m_dir.isValid()) {
        m_error = QStringLiteral("pulseaudio is not installed");
        return false;
    }
    const QString root = m_dir.path();
    const QString socket = root + QStringLiteral("/native");
    // The child gets a copy of this process's environment with HOME and the pulse paths moved into
    // the temporary folder, so whatever the daemon writes there stays out of the real user's
    // files.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root);
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), root + QStringLiteral("/run"));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), root + QStringLiteral("/state"));
    // Dropped so the daemon does not inherit a PULSE_SERVER that points at another server.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    m_process.setProcessEnvironment(environment);
    // The daemon's stderr goes to the test's stderr; its stdout is kept in the QProcess.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -n skips the default startup script, so only the modules listed here load. The idle-exit and
    // disallow-exit options keep the daemon alive until it is killed.
    m_process.start(pulseaudio,
                    {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--disallow-exit"), QStringLiteral("--disable-shm=yes"),
                     QStringLiteral("--log-level=0"),
                     QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                     QStringLiteral("--load=module-null-sink sink_name=vsink rate=44100 channels=2 norewinds=1"),
                     QStringLiteral("--load=module-sine sink=vsink frequency=1000"),
                     QStringLiteral("--load=module-always-sink")});
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("pulseaudio did not start: ") + m_process.errorString();
        return false;
    }
    // Set only after the process has started and before polling, because waitUntilAnswering runs
    // pactl, which inherits this environment and must reach the new socket.
    qputenv("PULSE_SERVER", "unix:" + socket.toUtf8());
    if (!waitUntilAnswering(kStartTimeoutMs)) {
        m_error = QStringLiteral("pulseaudio does not answer");
        kill();
        return false;
    }
    // The exit code is not checked; start() reports success once the daemon has answered.
    TestEnvironment::run(QStringLiteral("pactl"), {QStringLiteral("set-default-source"), QStringLiteral("vsink.monitor")});
    return true;
}

bool PrivatePulseAudio::waitUntilAnswering(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Stops early when the daemon has died, instead of waiting out the whole timeout. Each pactl
    // call also gets up to 10 s of its own.
    while (clock.elapsed() < timeoutMs && isRunning()) {
        if (TestEnvironment::run(QStringLiteral("pactl"), {QStringLiteral("info")}, kStartTimeoutMs).exitCode == 0)
            return true;
        QThread::msleep(kPollMs);
    }
    return false;
}

void PrivatePulseAudio::kill()
{
    // Returns at once when nothing is running, so the destructor may follow an explicit kill() or
    // a failed start().
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(kStartTimeoutMs);
}
