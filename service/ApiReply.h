#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The envelope shared by the JSON replies of the web API.
namespace ApiReply {

// A reply body as text: UTF-8 up to its first zero byte.
QString bodyText(const QByteArray &body);

// Parses the body; false when it is not a JSON object holding both
// "error_code" and "error_info" (the request then failed with an empty message).
bool parseEnvelope(const QString &body, QJsonObject *object);

// A member by its text form: a string as it is, an integral number in plain
// decimal (the number 0 and the string "0" both read "0"), true/false, other
// numbers in their shortest decimal form; a missing member or null reads empty.
QString memberText(const QJsonObject &object, const QString &name);

// A member as a 32-bit integer (numbers and numeric strings); anything else reads 0.
qint32 memberInt32(const QJsonObject &object, const QString &name);

} // namespace ApiReply

namespace ApiReply {
// The name of a network error for the log. Never QNetworkReply::errorString(),
// which carries the whole request URL with its credentials.
const char *networkErrorName(int networkError);
} // namespace ApiReply
