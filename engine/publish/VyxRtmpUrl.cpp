/*
 * Checks publishing URLs before they are handed on, and rewrites them for logs. isAcceptable tests
 * input in a fixed order; redacted keeps scheme, host, port and application and masks the rest;
 * redactUrlsIn applies redacted to each rtmp-like match in free text. secretParts uses streamPart
 * to list the substrings that must be masked, longest first.
 */
#include "VyxRtmpUrl.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

// Replaces each hidden part, and whole texts that are not rtmp URLs.
const char *const kMask = "***";
const int kRtmpPort = 1935;     // the protocol's registered port
const int kRtmpsPort = 443;     // the library's default for TLS
const int kRtmptPort = 80;      // the library's default for HTTP tunnelling

bool isAcceptedScheme(const QString &scheme)
{
    return scheme == QLatin1String("rtmp") || scheme == QLatin1String("rtmps")
           || scheme == QLatin1String("rtmpt");
}

bool hasSpaceOrControl(const QByteArray &url)
{
    for (char c : url) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Catches space, tab, newline and the other C0 controls plus DEL; UTF-8 bytes above 0x7F
        // pass.
        if (byte <= 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

// Everything after "scheme://authority/application/", the part holding the key.
QString streamPart(const QString &url)
{
    const int authorityStart = url.indexOf(QLatin1String("://"));
    if (authorityStart < 0)
        return QString();
    const int pathStart = url.indexOf(QLatin1Char('/'), authorityStart + 3);
    if (pathStart < 0)
        return QString();
    const int applicationEnd = url.indexOf(QRegularExpression(QStringLiteral("[/?]")), pathStart + 1);
    if (applicationEnd < 0)
        return QString();
    return url.mid(applicationEnd + 1);
}

}  // namespace

int VyxRtmpUrl::defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("rtmps"))
        return kRtmpsPort;
    if (scheme == QLatin1String("rtmpt"))
        return kRtmptPort;
    return kRtmpPort;
}

bool VyxRtmpUrl::isAcceptable(const QByteArray &url, QString *reason)
{
    QString why;
    // The checks below are ordered, so only the first failing one is reported: empty, then white
    // space, then scheme, then host.
    const QUrl parsed(QString::fromUtf8(url), QUrl::StrictMode);
    if (url.isEmpty())
        why = QStringLiteral("the publishing URL is empty");
    else if (hasSpaceOrControl(url))
        why = QStringLiteral("the publishing URL holds white space or control characters; "
                             "connection options after the URL are not accepted");
    else if (!parsed.isValid() || !isAcceptedScheme(parsed.scheme().toLower()))
        why = QStringLiteral("only rtmp://, rtmps:// and rtmpt:// URLs are accepted");
    else if (parsed.host().isEmpty())
        why = QStringLiteral("the publishing URL names no host");
    if (reason != nullptr)
        *reason = why;
    return why.isEmpty();
}

QString VyxRtmpUrl::redacted(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || !scheme.startsWith(QLatin1String("rtmp")) || parsed.host().isEmpty())
        return QString::fromLatin1(kMask);
    const QStringList segments = parsed.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString result = QStringLiteral("%1://%2:%3/").arg(scheme, parsed.host()).arg(parsed.port(defaultPort(scheme)));
    if (!segments.isEmpty())
        result += segments.first();
    // Only the first path segment is kept; any further segment, query or fragment collapses into
    // one mask.
    if (segments.size() > 1 || parsed.hasQuery() || parsed.hasFragment())
        result += QLatin1Char('/') + QLatin1String(kMask);
    return result;
}

QList<QByteArray> VyxRtmpUrl::secretParts(const QByteArray &url)
{
    QList<QByteArray> parts;
    const QString stream = streamPart(QString::fromUtf8(url));
    const int queryStart = stream.indexOf(QLatin1Char('?'));
    // With no '?', left(-1) yields the whole stream again. "key?a=1&b" gives "key?a=1&b", "key",
    // "a=1&b", "1" and "b": a pair without '=' adds the whole pair.
    parts << stream.toUtf8() << stream.left(queryStart).toUtf8();
    if (queryStart >= 0) {
        const QString query = stream.mid(queryStart + 1);
        parts << query.toUtf8();
        for (const QString &pair : query.split(QLatin1Char('&'))) {
            const int equals = pair.indexOf(QLatin1Char('='));
            parts << pair.mid(equals + 1).toUtf8();
        }
    }
    // Drops empty values such as the one from "a=".
    parts.removeAll(QByteArray());
    // Longest first, so that a part is never left half-masked by a shorter one.
    std::sort(parts.begin(), parts.end(),
              [](const QByteArray &a, const QByteArray &b) { return a.size() > b.size(); });
    return parts;
}

QString VyxRtmpUrl::redactUrlsIn(const QString &text)
{
    // \S+ runs to the next white space, so trailing punctuation joins the match and is masked with
    // it.
    static const QRegularExpression urlPattern(QStringLiteral("rtmp[a-z]*://\\S+"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString result;
    int position = 0;
    QRegularExpressionMatchIterator it = urlPattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(position, match.capturedStart() - position);
        result += redacted(match.captured());
        position = match.capturedEnd();
    }
    result += text.mid(position);
    return result;
}
