// Starts the capturer for a room offered by the portal, and keeps its room heartbeat.
#include "CapturerStart.h"

#include <QCoreApplication>

QString capturerProgramPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/publish/ostro");
}

bool StartPublisher(const QString &roomId, const QString &userId, const QString &password)
{
    const QStringList arguments{QStringLiteral("-r"), roomId, QStringLiteral("-u"), userId};
    return LaunchProcess(capturerProgramPath(), arguments, password);
}
