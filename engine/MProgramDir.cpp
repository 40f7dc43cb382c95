/*
 * Finds the program's folder and converts paths between absolute form and a stored form relative
 * to that folder. toStored drops the folder prefix and keeps the leading slash, and resolve puts
 * it back: with the folder /opt/app, "/opt/app/data/x" is stored as "/data/x" and resolved to
 * "/opt/app/data/x" again.
 */
#include "MProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString MProgramDir::path()
{
    // The Qt folder is used only once an application object exists; before that the target of
    // /proc/self/exe is used, and the current directory is the last resort.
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
    // A match needs the folder exactly or the folder followed by a slash, so "/opt/application"
    // does not count as inside "/opt/app".
    return candidate == folder || candidate.startsWith(folder + QLatin1Char('/'));
}

QString MProgramDir::resolve(const QString &storedPath)
{
    const QString folder = path();
    if (storedPath.isEmpty() || isInside(storedPath, folder))
        return storedPath;
    // Any other path starting with a slash, stored or not, is read as relative to the folder; an
    // empty path is returned as it is.
    if (storedPath.startsWith(QLatin1Char('/')))
        return folder + storedPath;
    return folder + QLatin1Char('/') + storedPath;
}

QString MProgramDir::toStored(const QString &absolutePath)
{
    const QString folder = path();
    if (isInside(absolutePath, folder))
        return absolutePath.mid(folder.size());
    return absolutePath;
}
