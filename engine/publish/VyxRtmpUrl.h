#pragma once

#include <QByteArray>
#include <QString>

// The policy for publishing URLs, which come from the network and usually carry
// the stream key: which ones are accepted, and the form in which one may be logged.
class VyxRtmpUrl
{
public:
    // True when the URL may be handed to the RTMP library: an rtmp://, rtmps:// or
    // rtmpt:// URL with a host and no white space or control characters (the
    // library would read text after a space as its own connection options).
    // On refusal, reason says why in words that name no part of the URL.
    static bool isAcceptable(const QByteArray &url, QString *reason);

    // Scheme, host, port and application; the stream name and any query become
    // "***". Text that is not such a URL becomes "***" as a whole.
    static QString redacted(const QString &url);

    // The parts of the URL that must never reach a log: the stream name with its
    // query, the stream name, the query and each query value (empty ones left out).
    static QList<QByteArray> secretParts(const QByteArray &url);

    // Every rtmp-like URL inside a text replaced by its redacted form.
    static QString redactUrlsIn(const QString &text);

    static int defaultPort(const QString &scheme);
};
