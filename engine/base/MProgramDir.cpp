#include "MProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString MProgramDir::path()
{
    if (QCoreApplication::instance() != nullptr) {
        const QString dir = QCoreApplication::applicationDirPath();
        if (!dir.isEmpty())
            return dir;
    }
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.symLinkTarget();
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
    return QDir::currentPath();
}

static bool isInside(const QString &candidate, const QString &folder)
{
    return candidate == folder || candidate.startsWith(folder + QLatin1Char('/'));
}

QString MProgramDir::resolve(const QString &storedPath)
{
    const QString folder = path();
    if (storedPath.isEmpty() || isInside(storedPath, folder))
        return storedPath;
    if (!storedPath.startsWith(QLatin1Char('/')))
        return folder + QLatin1Char('/') + storedPath;
    // "/theme/saved/x.png" is the stored form of a file below the program folder;
    // a real absolute path (a picture the user chose, the default built from the
    // working folder) is taken as it is only when no such program file exists and
    // the path itself does, so nothing is ever looked for at the filesystem root.
    const QString belowFolder = folder + storedPath;
    if (!QFileInfo::exists(belowFolder) && QFileInfo::exists(storedPath))
        return storedPath;
    return belowFolder;
}

QString MProgramDir::toStored(const QString &absolutePath)
{
    const QString folder = path();
    if (isInside(absolutePath, folder))
        return absolutePath.mid(folder.size());
    return absolutePath;
}
