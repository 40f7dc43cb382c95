#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio server of the test's own, on an anonymous socket in a temporary
// folder, with a null sink whose monitor is the default source and a sine playing
// into it: the shared session's server stays untouched when a test kills this one.
// start() points PULSE_SERVER of this process at it.
class PrivatePulseAudio
{
public:
    PrivatePulseAudio() = default;
    ~PrivatePulseAudio();

    // False, with error() saying why, when pulseaudio is missing or did not come up.
    bool start();
    // SIGKILL, as a crashing server goes; waits until the process has gone.
    void kill();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    QString error() const { return m_error; }

private:
    bool waitUntilAnswering(int timeoutMs);

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_error;
};
