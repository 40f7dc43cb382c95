#include "WebApiSettings.h"

#include "MProgramDir.h"
#include "WebApi.h"

#include <QFile>

namespace {
const char kStoredFileName[] = "Nzc2NTYyNjE3MDY5MmU2OTZlNjk=";
// The file is a few lines; anything longer is no settings file of ours.
const qint64 kMaxFileBytes = 64 * 1024;
// A run of the demo set-up names a file of its own, so that it never rewrites the
// shared file beside the program and two runs never overwrite each other's.
const char kPerRunFileVariable[] = "OSTRO_WEBAPI_INI";
} // namespace

QString WebApiSettings::filePath()
{
    const QString perRunFile = qEnvironmentVariable(kPerRunFileVariable);
    if (!perRunFile.isEmpty())
        return perRunFile;
    return MProgramDir::path() + "/" + decodeStoredText(QString::fromLatin1(kStoredFileName));
}

QByteArray WebApiSettings::value(const QString &key)
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray wanted = key.toUtf8();
    const QList<QByteArray> lines = file.read(kMaxFileBytes).split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('[') || line.startsWith(';') || line.startsWith('#'))
            continue;
        const int equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        if (line.left(equals).trimmed() == wanted)
            return line.mid(equals + 1);
    }
    return QByteArray();
}
