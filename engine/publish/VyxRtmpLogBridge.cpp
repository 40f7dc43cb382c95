#include "VyxRtmpLogBridge.h"

#include "VyxLog.h"
#include "VyxRtmpUrl.h"

#include <librtmp/log.h>

#include <QString>
#include <cstdio>
#include <mutex>

QMutex VyxRtmpLogBridge::s_secretsLock;
QList<QByteArray> VyxRtmpLogBridge::s_secrets;

namespace {

// The library's connection set-up is logged at DEBUG; its per-packet lines and hex
// dumps are at DEBUG2 and below, which would cost time per packet and spell out
// message bodies (the publish command carries the stream key) byte by byte.
const RTMP_LogLevel kLibraryLevel = RTMP_LOGDEBUG;
const int kLineBytes = 2048;   // the library's own lines are at most 2048 bytes

void callback(int level, const char *format, va_list args)
{
    VyxRtmpLogBridge::logLine(level, format, args);
}

}  // namespace

void VyxRtmpLogBridge::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RTMP_LogSetCallback(callback);
        RTMP_LogSetLevel(kLibraryLevel);
    });
}

void VyxRtmpLogBridge::addSecrets(const QList<QByteArray> &parts)
{
    QMutexLocker locker(&s_secretsLock);
    s_secrets.append(parts);
    std::sort(s_secrets.begin(), s_secrets.end(),
              [](const QByteArray &a, const QByteArray &b) { return a.size() > b.size(); });
}

void VyxRtmpLogBridge::removeSecrets(const QList<QByteArray> &parts)
{
    QMutexLocker locker(&s_secretsLock);
    for (const QByteArray &part : parts)
        s_secrets.removeOne(part);
}

QByteArray VyxRtmpLogBridge::redact(const QByteArray &line)
{
    QByteArray text = VyxRtmpUrl::redactUrlsIn(QString::fromUtf8(line)).toUtf8();
    QMutexLocker locker(&s_secretsLock);
    for (const QByteArray &secret : s_secrets)
        text.replace(secret, "***");
    return text;
}

void VyxRtmpLogBridge::logLine(int libraryLevel, const char *format, va_list args)
{
    if (libraryLevel > kLibraryLevel || format == nullptr)
        return;
    VyxLog *log = VyxLog::instance();
    const int ourLevel = libraryLevel <= RTMP_LOGWARNING ? VyxLog::Info : VyxLog::Verbose;
    if (ourLevel < log->level())
        return;
    char buffer[kLineBytes];
    vsnprintf(buffer, sizeof(buffer), format, args);
    QByteArray line = redact(QByteArray(buffer).trimmed());
    if (ourLevel == VyxLog::Info)
        log->info(VYX_SOURCE_FILE, __LINE__, "librtmp", nullptr, "%s", line.constData());
    else
        log->verbose(VYX_SOURCE_FILE, __LINE__, "librtmp", nullptr, "%s", line.constData());
}
