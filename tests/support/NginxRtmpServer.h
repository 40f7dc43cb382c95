#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// nginx with its RTMP module, on a free 127.0.0.1 port, in a folder of its own:
// application "live" with "record all" and unique file names into recordDir(), and
// an http /stat page with the module's byte counts. Runs as a daemon of its own;
// stop() ends it gracefully with SIGQUIT and waits until it has gone, so that the
// recordings are complete when stop() returns.
class NginxRtmpServer
{
public:
    struct Options
    {
        bool record = true;   // "record all" into recordDir()
        bool denyPublish = false;   // "deny publish all": the publish command ends the connection
    };

    NginxRtmpServer();
    explicit NginxRtmpServer(const Options &options);
    ~NginxRtmpServer();

    // False (with error() saying why) when nginx or its module is missing or it
    // did not come up.
    bool start();
    void stop();
    bool isRunning() const { return m_pid > 0; }

    quint16 rtmpPort() const { return m_rtmpPort; }
    quint16 httpPort() const { return m_httpPort; }
    QString rtmpUrl(const QString &streamName) const;   // rtmp://127.0.0.1:PORT/live/NAME
    QString statUrl() const;
    QString recordDir() const;
    QStringList recordings() const;   // full paths of the recorded .flv files
    QString error() const { return m_error; }
    QString errorLog() const;         // nginx's own error log, for failure messages
    // The stat page (XML), fetched with a plain HTTP request; empty on failure.
    QByteArray fetchStat() const;

private:
    bool writeConfig();
    bool waitForPort(int timeoutMs) const;

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_dir;
    quint16 m_rtmpPort = 0;
    quint16 m_httpPort = 0;
    qint64 m_pid = 0;
    QString m_error;
};
