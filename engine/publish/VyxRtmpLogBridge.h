#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <cstdarg>

// Routes the RTMP library's own log lines into ours, at our lowest levels and with
// every publishing URL and stream key masked. The library's callback carries no
// context, so each connection registers the secret parts of its URL while it lives.
class VyxRtmpLogBridge
{
public:
    // Installs the callback once per process (later calls do nothing).
    static void install();

    static void addSecrets(const QList<QByteArray> &parts);
    static void removeSecrets(const QList<QByteArray> &parts);

    // One line as the library hands it over; public so that tests can feed it.
    static void logLine(int libraryLevel, const char *format, va_list args);

    // The text with every registered secret and every rtmp URL masked.
    static QByteArray redact(const QByteArray &line);

private:
    // s_secretsLock guards s_secrets (connections on different threads register).
    static QMutex s_secretsLock;
    static QList<QByteArray> s_secrets;
};
