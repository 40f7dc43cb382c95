#include "VyxVLCLog.h"

#include "VyxLog.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vlc/vlc.h>

namespace {
// One libvlc message; longer ones are cut, which only loses the tail of a diagnostic.
constexpr int kMessageBytes = 1024;
const char *const kTag = "libvlc";
const QString kMask = QStringLiteral("***");
// libvlc's core names each module it loads with this message.
const char *const kModuleLoadedFormat = "using %s module \"%s\"";

bool isInputSide(const char *objectType)
{
    // The access (a "stream") and access-demux modules reach the address; outputs
    // (a sound server refusing us, say) say nothing about it.
    return objectType != nullptr && (std::strcmp(objectType, "stream") == 0 || std::strcmp(objectType, "demux") == 0);
}

void onLibvlcMessage(void *data, int level, const libvlc_log_t *context, const char *format, va_list args)
{
    const auto *route = static_cast<const VyxVLCLog *>(data);
    const char *objectType = nullptr;
    const char *header = nullptr;
    uintptr_t id = 0;
    libvlc_log_get_object(context, &objectType, &header, &id);
    VyxLog *log = VyxLog::instance();
    const bool isError = level >= LIBVLC_ERROR;
    const int ourLevel = isError ? VyxLog::Info : VyxLog::Verbose;
    const bool logged = log->level() <= ourLevel;
    const bool telling = VyxVLCLog::mayHoldFinding(objectType, level, format);
    if (!logged && !telling)
        return;  // most messages end here, before any formatting
    char text[kMessageBytes];
    vsnprintf(text, sizeof text, format, args);
    const QString message = QString::fromUtf8(text);
    if (telling)
        route->note(VyxVLCLog::findingsOf(objectType, level, message));
    if (!logged)
        return;
    const QByteArray safe = route->clean(message).toUtf8();
    if (isError)
        log->info(VYX_SOURCE_FILE, __LINE__, __func__, kTag, "%s", safe.constData());
    else
        log->verbose(VYX_SOURCE_FILE, __LINE__, __func__, kTag, "%s", safe.constData());
}
}  // namespace

VyxVLCLog::VyxVLCLog(const QString &mrl, std::atomic<unsigned> *findings)
    : m_findings(findings)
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

bool VyxVLCLog::mayHoldFinding(const char *objectType, int level, const char *format)
{
    if (!isInputSide(objectType))
        return false;
    return level >= LIBVLC_ERROR || (format != nullptr && std::strcmp(format, kModuleLoadedFormat) == 0);
}

unsigned VyxVLCLog::findingsOf(const char *objectType, int level, const QString &text)
{
    if (!isInputSide(objectType))
        return 0;
    // An access that opened reached the address; an HTTP error status is an answer too.
    static const QRegularExpression opened(QStringLiteral("^using access(_demux)? module "));
    static const QRegularExpression httpStatus(QStringLiteral("^HTTP [1-5]\\d\\d error"));
    static const QRegularExpression failedConnection(
        QStringLiteral("connect|resolve|refused|unreachable|timed out|not known"),
        QRegularExpression::CaseInsensitiveOption);
    if (opened.match(text).hasMatch() || (level >= LIBVLC_ERROR && httpStatus.match(text).hasMatch()))
        return kServerAnswered;
    if (level >= LIBVLC_ERROR && failedConnection.match(text).hasMatch())
        return kConnectionFailed;
    return 0;
}

void VyxVLCLog::note(unsigned findings) const
{
    if (m_findings != nullptr && findings != 0)
        m_findings->fetch_or(findings);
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
