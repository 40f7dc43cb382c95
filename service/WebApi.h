#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Forms the requests of the service's web API: where it lives, which credentials
// and time stamp go into every signed request, and how a request is signed. It
// sends nothing itself; the login dialog and the room chooser do. GUI thread only.
//
// Deployment settings live in "webapi.ini" beside the executable, read anew for
// every request:
//   base_url=http://127.0.0.1:8080/webapi/   (replaces the built-in address)
//   sign_salt=<22 printable ASCII characters shared with the service>

void setApiUserId(const QString &userId);
void setApiPassword(const QString &password);
QString apiUserId();
QString apiPassword();

// Seconds since 1970 in decimal: the start time of the process until the room
// chooser adopts the service's time. Every signed request carries it.
extern QString apiTimestamp;

// The base address (built-in or from the settings file, always ending in "/")
// followed by the tail.
QString apiUrl(const QString &tail);

// The complete request URL of an endpoint with its extra parameters, signed.
// Every value is percent-encoded as a query component; the signature covers
// the values as they are.
QString signedApiUrl(const QString &endpoint, const QMap<QString, QString> &parameters = {});

// The 32-character signature of a text with the deployment's salt.
QString apiSign(const QString &text);
// The same with a given salt; the demo service checks requests with it.
QString apiSignWithSalt(const QString &text, const QByteArray &salt);

// The plain text of a constant kept in its stored form (Base64 of hex digits).
QString decodeStoredText(const QString &encoded);

// The query format with its five numbered placeholders, decoded.
QString apiQueryFormat();

// The seconds every web-API request may take before it is aborted. Tests shorten it.
int apiReplyTimeoutMs();
void setApiReplyTimeoutMs(int timeoutMs);
