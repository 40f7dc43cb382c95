#include "UserIni.h"

#include "MProgramDir.h"
#include "PasswordProtection.h"

#include <QFile>
#include <QSettings>

namespace {

const char kUserIdKey[] = "userid";
const char kPasswordKey[] = "password";
const char kRememberKey[] = "remenber";
const char kRememberedMark[] = "*";

QString userIniPath()
{
    return MProgramDir::path() + "/user.ini";
}

// What the protected password is bound to: this program's use, the user id it
// belongs to and this machine, so a copied user.ini or a swapped user id reads empty.
QByteArray associatedData()
{
    QByteArray machineId;
    QFile machineIdFile(QStringLiteral("/etc/machine-id"));
    if (machineIdFile.open(QIODevice::ReadOnly))
        machineId = machineIdFile.readAll().trimmed();
    return "ostro user.ini password\n" + loadUserId().toUtf8() + '\n' + machineId;
}

// The older form: Base64 of the UTF-8 bytes, read up to the first zero byte.
QString fromOlderForm(const QString &stored)
{
    QByteArray bytes = QByteArray::fromBase64(stored.toLatin1());
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

QString readKey(const char *key)
{
    QSettings settings(userIniPath(), QSettings::IniFormat);
    return settings.value(QLatin1String(key)).toString();
}

void writeKey(const char *key, const QString &value)
{
    QSettings settings(userIniPath(), QSettings::IniFormat);
    settings.setValue(QLatin1String(key), value);
    settings.sync();
}

} // namespace

QString loadUserId()
{
    return readKey(kUserIdKey);
}

QString loadPassword(bool *unreadable)
{
    if (unreadable)
        *unreadable = false;
    const QString stored = readKey(kPasswordKey);
    if (stored.isEmpty())
        return QString();
    if (!PasswordProtection::isProtectedForm(stored))
        return fromOlderForm(stored);
    // An empty password is never sealed, so an empty result means it did not open.
    const QString plain = PasswordProtection::unprotect(stored, associatedData());
    if (plain.isEmpty() && unreadable)
        *unreadable = true;
    return plain;
}

bool loadRemember()
{
    return !readKey(kRememberKey).isEmpty();
}

void saveUserId(const QString &userId)
{
    writeKey(kUserIdKey, userId);
}

bool savePassword(const QString &password)
{
    const QString sealed = PasswordProtection::protect(password, associatedData());
    writeKey(kPasswordKey, sealed);
    return password.isEmpty() || !sealed.isEmpty();
}

void saveRemember(bool remember)
{
    writeKey(kRememberKey, remember ? QString::fromLatin1(kRememberedMark) : QString());
}
