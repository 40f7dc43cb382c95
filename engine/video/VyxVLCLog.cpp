#include "VyxVLCLog.h"

#include "VyxLog.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vlc/vlc.h>

namespace {
// One libvlc message; longer ones are cut, which only loses the tail of a diagnostic.
constexpr int kMessageBytes = 1024;
const char *const kTag = "libvlc";
const QString kMask = QStringLiteral("***");

void onLibvlcMessage(void *data, int level, const libvlc_log_t *context, const char *format, va_list args)
{
    Q_UNUSED(context);
    VyxLog *log = VyxLog::instance();
    const bool isError = level >= LIBVLC_ERROR;
    const int ourLevel = isError ? VyxLog::Info : VyxLog::Verbose;
    if (log->level() > ourLevel)
        return;  // most messages end here, before any formatting
    char text[kMessageBytes];
    vsnprintf(text, sizeof text, format, args);
    const auto *route = static_cast<const VyxVLCLog *>(data);
    const QByteArray safe = route->clean(QString::fromUtf8(text)).toUtf8();
    if (isError)
        log->info(VYX_SOURCE_FILE, __LINE__, __func__, kTag, "%s", safe.constData());
    else
        log->verbose(VYX_SOURCE_FILE, __LINE__, __func__, kTag, "%s", safe.constData());
}
}  // namespace

VyxVLCLog::VyxVLCLog(const QString &mrl)
{
    const QUrl url(mrl);
    if (!url.isValid() || url.userInfo().isEmpty())
        return;
    const QString decodedPassword = url.password(QUrl::FullyDecoded);
    m_secrets << url.userInfo(QUrl::FullyEncoded) << url.password(QUrl::FullyEncoded) << decodedPassword
              << url.userName(QUrl::FullyDecoded) + QLatin1Char(':') + decodedPassword;
    m_secrets.removeAll(QString());
    m_secrets.removeDuplicates();
    std::sort(m_secrets.begin(), m_secrets.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

void VyxVLCLog::attach(libvlc_instance_t *instance)
{
    if (instance)
        libvlc_log_set(instance, &onLibvlcMessage, this);
}

QString VyxVLCLog::clean(const QString &text) const
{
    QString safe = withoutCredentials(text);
    for (const QString &secret : m_secrets)
        safe.replace(secret, kMask);
    return safe;
}

QString VyxVLCLog::withoutCredentials(const QString &text)
{
    if (!text.contains(QLatin1String("://")) || !text.contains(QLatin1Char('@')))
        return text;
    // scheme "://" then user information up to the last '@' before the host part
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.\\-]*://)[^\\s/?#]*@"));
    QString safe = text;
    safe.replace(userInfo, QStringLiteral("\\1") + kMask + QStringLiteral("@"));
    return safe;
}
