/*
 * Runs a private nginx daemon with the RTMP module from a config generated in a temporary folder,
 * and waits until its RTMP port accepts connections. start() picks the folder and ports, and
 * writeConfig() fills the config from them. stop() signals and polls the pid that nginx writes.
 * The other methods only read what start() set up.
 */
#include "NginxRtmpServer.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace {

const char kModulePath[] = "/usr/lib/nginx/modules/ngx_rtmp_module.so";
const int kStartTimeoutMs = 10000;   // nginx is up in ~60 ms; a loaded CI machine may take far longer
const int kStopTimeoutMs = 15000;    // a graceful stop finishes recordings first
const int kPollStepMs = 20;

// Signal 0 checks existence only. EPERM means a process with that pid exists but belongs to
// another user, which still counts as running.
bool processExists(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// The worker processes of the master, found by their parent in /proc.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name in parentheses may hold spaces, so fields are counted from after the
        // last ')' and its space. fields[0] is the state and fields[1] the parent pid.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            children << entry.toLongLong();
    }
    return children;
}

}  // namespace

NginxRtmpServer::NginxRtmpServer() : NginxRtmpServer(Options()) {}

NginxRtmpServer::NginxRtmpServer(const Options &options)
    : m_options(options)
{
}

NginxRtmpServer::~NginxRtmpServer()
{
    stop();
}

QString NginxRtmpServer::rtmpUrl(const QString &streamName) const
{
    return QStringLiteral("rtmp://127.0.0.1:%1/live/%2").arg(m_rtmpPort).arg(streamName);
}

QString NginxRtmpServer::statUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/stat").arg(m_httpPort);
}

QString NginxRtmpServer::recordDir() const
{
    // Empty until start() has made the folder; errorLog() behaves likewise.
    return m_dir ? m_dir->path() + QStringLiteral("/record") : QString();
}

QStringList NginxRtmpServer::recordings() const
{
    QStringList paths;
    const QDir dir(recordDir());
    for (const QString &name : dir.entryList({QStringLiteral("*.flv")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

QString NginxRtmpServer::errorLog() const
{
    QFile file(m_dir ? m_dir->path() + QStringLiteral("/logs/error.log") : QString());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool NginxRtmpServer::writeConfig()
{
    const QString root = m_dir->path();
    QDir().mkpath(root + QStringLiteral("/logs"));
    QDir().mkpath(root + QStringLiteral("/tmp"));
    QDir().mkpath(recordDir());
    const QString record = m_options.record
        ? QStringLiteral("record all; record_path %1; record_unique on;").arg(recordDir())
        : QStringLiteral("record off;");
    // The leading space keeps it apart from the record directive it follows.
    const QString access = m_options.denyPublish ? QStringLiteral(" deny publish all;") : QString();
    const QString config = QStringLiteral(
        "load_module %1;\n"
        "user root;\n"                       // as root, recording needs it to write at all
        "daemon on;\n"
        "master_process on;\n"
        "worker_processes 1;\n"
        "pid %2/nginx.pid;\n"
        "error_log %2/logs/error.log info;\n"
        "events { worker_connections 64; }\n"
        "rtmp { server { listen 127.0.0.1:%3; chunk_size 4096;\n"
        "  application live { live on; %4 } } }\n"
        "http { access_log off; client_body_temp_path %2/tmp; proxy_temp_path %2/tmp;\n"
        "  fastcgi_temp_path %2/tmp; uwsgi_temp_path %2/tmp; scgi_temp_path %2/tmp;\n"
        "  server { listen 127.0.0.1:%5; location /stat { rtmp_stat all; } } }\n")
        .arg(QString::fromLatin1(kModulePath), root).arg(m_rtmpPort).arg(record + access).arg(m_httpPort);
    QFile file(root + QStringLiteral("/nginx.conf"));
    return file.open(QIODevice::WriteOnly) && file.write(config.toUtf8()) == config.toUtf8().size();
}

bool NginxRtmpServer::start()
{
    const QString nginx = TestEnvironment::findTool(QStringLiteral("nginx"));
    // Falls back to /usr/sbin/nginx when findTool() returns nothing but that file exists.
    const QString nginxPath = nginx.isEmpty() && QFile::exists(QStringLiteral("/usr/sbin/nginx"))
                                  ? QStringLiteral("/usr/sbin/nginx") : nginx;
    if (nginxPath.isEmpty() || !QFile::exists(QString::fromLatin1(kModulePath))) {
        m_error = QStringLiteral("nginx with the RTMP module is not installed");
        return false;
    }
    // Each start gets a fresh folder, and reset() deletes the previous one. Equal ports are
    // rejected, since both listens would collide.
    m_dir.reset(new QTemporaryDir);
    m_rtmpPort = TestEnvironment::freeTcpPort();
    m_httpPort = TestEnvironment::freeTcpPort();
    if (!m_dir->isValid() || m_rtmpPort == 0 || m_httpPort == 0 || m_rtmpPort == m_httpPort || !writeConfig()) {
        m_error = QStringLiteral("cannot prepare nginx's folder or ports");
        return false;
    }
    const QString root = m_dir->path() + QLatin1Char('/');
    const auto result = TestEnvironment::run(nginxPath, {QStringLiteral("-p"), root, QStringLiteral("-c"),
                                                         root + QStringLiteral("nginx.conf")}, kStartTimeoutMs);
    QFile pidFile(root + QStringLiteral("nginx.pid"));
    // With daemon on, the command returns once the master is in the background, so a zero exit
    // plus a readable pid file marks a launch. The error log is appended for diagnosis.
    if (result.exitCode != 0 || !pidFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("nginx did not start: %1 %2").arg(QString::fromUtf8(result.standardError), errorLog());
        return false;
    }
    // m_pid is set before waiting so that stop() can end a server that started but never listens.
    m_pid = pidFile.readAll().trimmed().toLongLong();
    if (!waitForPort(kStartTimeoutMs)) {
        m_error = QStringLiteral("nginx does not listen: %1").arg(errorLog());
        stop();
        return false;
    }
    return true;
}

bool NginxRtmpServer::waitForPort(int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    // Elapsed time is checked only before each round, and a round takes up to 500 ms plus the
    // sleep. The wait can therefore overrun timeoutMs by about half a second.
    while (clock.elapsed() < timeoutMs) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_rtmpPort);
        if (probe.waitForConnected(500))
            return true;
        QThread::msleep(kPollStepMs);
    }
    return false;
}

void NginxRtmpServer::stop()
{
    // Returns at once before start() and after a stop; the destructor relies on this.
    if (m_pid <= 0)
        return;
    // nginx is a daemon and not our child: wait for the process to vanish.
    ::kill(static_cast<pid_t>(m_pid), SIGQUIT);
    QElapsedTimer clock;
    clock.start();
    while (processExists(m_pid) && clock.elapsed() < kStopTimeoutMs)
        QThread::msleep(kPollStepMs);
    if (processExists(m_pid)) {
        // Workers are looked up while the master still exists. Once it dies they get another
        // parent, and childrenOf() would no longer find them.
        for (qint64 worker : childrenOf(m_pid))
            ::kill(static_cast<pid_t>(worker), SIGKILL);
        ::kill(static_cast<pid_t>(m_pid), SIGKILL);
    }
    // Marks the server stopped, so isRunning() is false and further stop() calls return at once.
    m_pid = 0;
}

QByteArray NginxRtmpServer::fetchStat() const
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_httpPort);
    if (!socket.waitForConnected(3000))
        return QByteArray();
    // HTTP/1.0 makes nginx close the connection after its reply. Reading until waitForReadyRead()
    // gives up (connection closed or 3 s of silence) therefore collects the whole response.
    socket.write("GET /stat HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray reply;
    while (socket.waitForReadyRead(3000))
        reply += socket.readAll();
    reply += socket.readAll();
    const int bodyStart = reply.indexOf("\r\n\r\n");
    // The body starts after the blank line; a reply without one gives an empty result.
    return bodyStart < 0 ? QByteArray() : reply.mid(bodyStart + 4);
}
