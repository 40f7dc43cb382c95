// The stored form of a cookie list in "cookies.ini".
#include "CookieListStream.h"

#include <QMetaType>
#include <QtDebug>

namespace {

const quint32 kCookieListVersion = 23;

}  // namespace

QDataStream &operator<<(QDataStream &stream, const QList<QNetworkCookie> &cookies)
{
    stream << kCookieListVersion;                       // version, big-endian
    stream << quint32(cookies.size());                  // count, big-endian
    for (const QNetworkCookie &cookie : cookies)
        stream << cookie.toRawForm(QNetworkCookie::Full);  // length, then the Set-Cookie text
    return stream;
}

QDataStream &operator>>(QDataStream &stream, QList<QNetworkCookie> &cookies)
{
    cookies.clear();
    quint32 version = 0;
    stream >> version;
    if (version != kCookieListVersion)
        return stream;
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && !stream.atEnd(); ++i) {
        QByteArray raw;
        stream >> raw;
        const QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies(raw);
        // The text may hold a login session: name its size, never its bytes.
        if (parsed.isEmpty() && !raw.isEmpty())
            qWarning("CookieJar: Unable to parse saved cookie: (%d bytes)", int(raw.size()));
        cookies += parsed;
    }
    return stream;
}

void registerCookieListStreamOperators()
{
    qRegisterMetaTypeStreamOperators<QList<QNetworkCookie>>("QList<QNetworkCookie>");
}
