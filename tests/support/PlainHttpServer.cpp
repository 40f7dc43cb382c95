/*
 * Runs Python's built-in web server as a child process on a free loopback port, serving one
 * folder. start() finds python3 and tries up to three ports. For each port, startOn() launches the
 * process and polls every 50 ms until the port accepts connections, the child exits, or 10 s pass.
 * url() is only meaningful after a successful start(), and the destructor ends the child through
 * stop().
 */
#include "PlainHttpServer.h"

#include "LoopbackTcp.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
// Python starts in well under a second; this only bounds a stuck start.
const int kListenTimeoutMs = 10000;
const int kListenPollMs = 50;
// A free port may be taken by someone else before the server binds it.
const int kPortAttempts = 3;
}  // namespace

PlainHttpServer::PlainHttpServer(const QString &folder)
    : m_folder(folder)
{
}

PlainHttpServer::~PlainHttpServer()
{
    stop();
}

bool PlainHttpServer::start()
{
    const QString python = TestEnvironment::findTool(QStringLiteral("python3"));
    // An empty path means python3 is not on PATH, so no process is started at all.
    if (python.isEmpty()) {
        m_error = QStringLiteral("python3 is not installed");
        return false;
    }
    m_process.setProgram(python);
    // Merged channels let readAll() below return everything the child printed before it ended,
    // both its errors and its output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Each attempt asks for a fresh free port, because another process may take the previous one
    // between the probe and python's bind.
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        if (startOn(TestEnvironment::freeTcpPort()))
            return true;
    }
    return false;
}

bool PlainHttpServer::startOn(quint16 port)
{
    m_process.setArguments({QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                            QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"),
                            m_folder});
    m_process.start();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kListenTimeoutMs) {
        if (m_process.state() == QProcess::NotRunning) {
            // The child ended before listening, for example because the port was already taken.
            // m_error keeps only the last attempt's reason.
            m_error = QStringLiteral("python3 -m http.server ended: ") + QString::fromLocal8Bit(m_process.readAll());
            return false;
        }
        if (LoopbackTcp::listensOn(port)) {
            m_port = port;
            return true;
        }
        QThread::msleep(kListenPollMs);
    }
    m_error = QStringLiteral("python3 -m http.server did not listen on port %1").arg(port);
    // On a timeout the child is ended, so the same QProcess can be started again on the next port.
    stop();
    return false;
}

QString PlainHttpServer::url(const QString &fileName) const
{
    // m_port stays 0 until startOn() has seen the server listen.
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(fileName);
}

void PlainHttpServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Asks politely first and waits up to 10 s; only then SIGKILL.
    if (!m_process.waitForFinished(kListenTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(kListenTimeoutMs);
    }
}
