#include "WebApi.h"

#include "VyxLog.h"
#include "WebApiSettings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QUrl>

namespace {

// Stored forms of the query format and of the override key (see decodeStoredText).
const char kStoredQueryFormat[] =
    "MjUzMTNmNzU2OTY0M2QyNTMyMjY3MDc3NjQzZDI1MzMyNjc0NzMzZDI1MzQyNjczNjk2NzZlM2QyNTM1";
const char kStoredOverrideKey[] = "NjI2MTczNjU1Zjc1NzI2Yw==";
const char kSaltKey[] = "sign_salt";

// Requests carry the password or token in their query, so the built-in address
// is HTTPS; deployments and tests point elsewhere through the settings file.
const char kDefaultBaseUrl[] = "https://service.ostro-live.example/webapi/";

// The salt the service shares with us has exactly this many characters.
const int kSaltLength = 22;

// A request that has no answer after this long is aborted; users wait no longer.
const int kDefaultReplyTimeoutMs = 10000;
int replyTimeoutMs = kDefaultReplyTimeoutMs;

QString userId;
QString password;

QString startTimestamp()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch() / 1000);
}

bool isValidSalt(const QByteArray &salt)
{
    if (salt.size() != kSaltLength)
        return false;
    for (char c : salt) {
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

// Read anew for every signature, like the base address. Said once per process,
// never with the value.
QByteArray signingSalt()
{
    static bool warned = false;
    const QByteArray salt = WebApiSettings::value(QString::fromLatin1(kSaltKey));
    if (!isValidSalt(salt) && !warned) {
        warned = true;
        VYX_WARN("the web API's signing salt in %s is missing or not %d printable ASCII characters; "
                 "requests will be refused by the service until the deployment sets it",
                 qUtf8Printable(WebApiSettings::filePath()), kSaltLength);
    }
    return salt;
}

// Characters that keep their meaning inside a query value stay as they are, so
// every value that reached the service before reaches it byte for byte; the ones
// that would end the value, start a fragment, or be read as a blank or an escape
// ("&", "=", "#", "+", "%", blank and the like) are escaped.
QString encodeQueryValue(const QString &value)
{
    static const QByteArray keptAsTheyAre = "!$'()*,;:@/?";
    return QString::fromLatin1(QUrl::toPercentEncoding(value, keptAsTheyAre));
}

} // namespace

QString apiTimestamp = startTimestamp();

void setApiUserId(const QString &newUserId)
{
    userId = newUserId;
}

void setApiPassword(const QString &newPassword)
{
    password = newPassword;
}

QString apiUserId()
{
    return userId;
}

QString apiPassword()
{
    return password;
}

QString apiUrl(const QString &tail)
{
    QString base = QString::fromUtf8(WebApiSettings::value(decodeStoredText(QString::fromLatin1(kStoredOverrideKey))));
    if (base.isEmpty())
        base = QString::fromLatin1(kDefaultBaseUrl);
    if (!base.endsWith('/'))
        base += '/';
    return base + tail;
}

QString signedApiUrl(const QString &endpoint, const QMap<QString, QString> &parameters)
{
    // QMap keeps its keys in ascending UTF-16 order, case-sensitive: "B" before "a".
    QString signedText = endpoint.toLower();
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        signedText += it.value();
    signedText += userId + password + apiTimestamp;
    const QString signature = apiSign(signedText);

    // The multi-argument arg() fills every placeholder in one pass, so a value
    // holding "%2" is never taken for a placeholder.
    QString request = apiQueryFormat().arg(endpoint, encodeQueryValue(userId), encodeQueryValue(password),
                                           encodeQueryValue(apiTimestamp), encodeQueryValue(signature));
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        request += '&' + encodeQueryValue(it.key()) + '=' + encodeQueryValue(it.value());
    return apiUrl(request);
}

QString apiSign(const QString &text)
{
    return apiSignWithSalt(text, signingSalt());
}

QString apiSignWithSalt(const QString &text, const QByteArray &salt)
{
    const QByteArray digest =
        QCryptographicHash::hash(text.toUtf8() + salt, QCryptographicHash::Md5).toHex();
    const QString hex = QString::fromLatin1(digest);
    return hex.mid(16) + hex.left(16);
}

QString decodeStoredText(const QString &encoded)
{
    const QByteArray hexDigits = QByteArray::fromBase64(encoded.toUtf8());
    QByteArray bytes = QByteArray::fromHex(hexDigits);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

QString apiQueryFormat()
{
    return decodeStoredText(QString::fromLatin1(kStoredQueryFormat));
}

int apiReplyTimeoutMs()
{
    return replyTimeoutMs;
}

void setApiReplyTimeoutMs(int timeoutMs)
{
    replyTimeoutMs = timeoutMs;
}
