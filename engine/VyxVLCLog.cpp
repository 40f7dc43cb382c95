#include "VyxVLCLog.h"

#include "VyxLog.h"

#include <QRegularExpression>
#include <cstdarg>
#include <cstdio>
#include <vlc/vlc.h>

namespace {
// One libvlc message; longer ones are cut, which only loses the tail of a diagnostic.
constexpr int kMessageBytes = 1024;
const char *const kTag = "libvlc";

void onLibvlcMessage(void *data, int level, const libvlc_log_t *context, const char *format, va_list args)
{
    Q_UNUSED(data);
    Q_UNUSED(context);
    VyxLog *log = VyxLog::instance();
    const bool isError = level >= LIBVLC_ERROR;
    const int ourLevel = isError ? VyxLog::Info : VyxLog::Verbose;
    if (log->level() > ourLevel)
        return;  // most messages end here, before any formatting
    char text[kMessageBytes];
    vsnprintf(text, sizeof text, format, args);
    const QByteArray safe = VyxVLCLog::withoutCredentials(QString::fromUtf8(text)).toUtf8();
    if (isError)
        log->info(VYX_SOURCE_FILE, __LINE__, __func__, kTag, "%s", safe.constData());
    else
        log->verbose(VYX_SOURCE_FILE, __LINE__, __func__, kTag, "%s", safe.constData());
}
}  // namespace

void VyxVLCLog::attach(libvlc_instance_t *instance)
{
    if (instance)
        libvlc_log_set(instance, &onLibvlcMessage, nullptr);
}

QString VyxVLCLog::withoutCredentials(const QString &text)
{
    if (!text.contains(QLatin1String("://")) || !text.contains(QLatin1Char('@')))
        return text;
    // scheme "://" then user information up to the last '@' before the host part
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.\\-]*://)[^\\s/?#]*@"));
    QString safe = text;
    safe.replace(userInfo, QStringLiteral("\\1***@"));
    return safe;
}
