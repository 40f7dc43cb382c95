/*
 * Turns reply bodies of the web API into text, checks that a body is the service's JSON envelope,
 * and reads envelope members as text or 32-bit integers whether the service sent them as strings
 * or numbers. It also names network errors for the log.
 */
#include "ApiReply.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>

#include <cmath>

namespace {

// Integral doubles up to 2^53 are exact; beyond that plain decimal would invent digits.
const double kLargestExactInteger = 9007199254740992.0;

QString numberText(double number)
{
    // An integral value within 2^53 prints as plain digits, so 1000.0 reads "1000" and compares
    // equal to the string "1000". Infinity passes the floor test but fails the magnitude test, so
    // it takes the 'g' branch.
    if (std::floor(number) == number && std::fabs(number) <= kLargestExactInteger)
        return QString::number(qint64(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

} // namespace

namespace ApiReply {

QString bodyText(const QByteArray &body)
{
    // Bytes after a zero byte are dropped: "{}\0junk" becomes "{}".
    const int zero = body.indexOf('\0');
    return QString::fromUtf8(zero >= 0 ? body.left(zero) : body);
}

bool parseEnvelope(const QString &body, QJsonObject *object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *object = document.object();
    // The object is filled even when this returns false for a missing key.
    return object->contains(QStringLiteral("error_code")) && object->contains(QStringLiteral("error_info"));
}

QString memberText(const QJsonObject &object, const QString &name)
{
    const QJsonValue value = object.value(name);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

qint32 memberInt32(const QJsonObject &object, const QString &name)
{
    const QJsonValue value = object.value(name);
    if (value.isDouble()) {
        const double number = value.toDouble();
        // An out-of-range number reads 0 rather than wrapping. Inside the range the cast truncates
        // toward zero, so 3.7 reads 3.
        if (number >= -2147483648.0 && number <= 2147483647.0)
            return qint32(number);
        return 0;
    }
    if (value.isString()) {
        bool ok = false;
        // Blanks around digits are ignored, so " 42 " reads 42. Text that is not an integer reads
        // 0.
        const qint32 parsed = value.toString().trimmed().toInt(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

} // namespace ApiReply

#include <QMetaEnum>
#include <QNetworkReply>

namespace ApiReply {

const char *networkErrorName(int networkError)
{
    // valueToKey gives null for a code that is not a value of the enum.
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(networkError);
    return name != nullptr ? name : "UnknownNetworkError";
}

} // namespace ApiReply
