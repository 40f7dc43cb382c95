#pragma once

#include <QProcess>
#include <QString>

// Python's own web server ("python3 -m http.server") serving one folder on
// 127.0.0.1, as a lecturer might share a clip: HTTP/1.0, whole files only (it
// answers no byte ranges), 404 for a missing file. Stopped when destroyed.
class PlainHttpServer
{
public:
    explicit PlainHttpServer(const QString &folder);
    ~PlainHttpServer();

    // Starts the server and waits until it accepts connections; false with error().
    bool start();
    // The address of a file of the folder.
    QString url(const QString &fileName) const;
    QString error() const { return m_error; }

private:
    bool startOn(quint16 port);
    void stop();

    QString m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
