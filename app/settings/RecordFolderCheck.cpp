// Whether recordings can be written into a folder, checked when the user applies it.
#include "RecordFolderCheck.h"

#include "VyxLog.h"
#include "VyxRecordingFault.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>

QString RecordFolderCheck::problem(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return tr("No folder is chosen.");
    const QString existing = nearestExisting(folder);
    if (existing.isEmpty())
        return tr("The folder cannot be created.");
    const QFileInfo info(existing);
    if (!info.isDir()) {
        if (QFileInfo(existing) == QFileInfo(folder))
            return tr("It is a file, not a folder.");
        return tr("It cannot be created because \"%1\" is a file, not a folder.").arg(existing);
    }
    int errorNumber = 0;
    if (!canCreateFileIn(existing, &errorNumber))
        return unwritableText(VyxRecordingFault::fromErrno(errorNumber, existing), existing,
                              QFileInfo(existing) == QFileInfo(folder));
    return QString();
}

// In the user's words only: the system's (which may say "no such file" of a
// folder that is there) would only mislead.
QString RecordFolderCheck::unwritableText(VyxRecordingFault::Kind fault, const QString &existing, bool isTheFolder)
{
    if (fault == VyxRecordingFault::DiskFull)
        return tr("The disk is full.");
    if (isTheFolder)
        return tr("Files cannot be written into it.");
    return tr("It cannot be created inside \"%1\".").arg(existing);
}

// The folder itself when something exists under its name, else the nearest
// folder above it that exists; empty when not even the root does.
QString RecordFolderCheck::nearestExisting(const QString &folder)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return QString();
        path = parent;
    }
    return path;
}

// A real write settles what permission bits cannot: read-only mounts, access
// lists, and an administrator for whom every bit says yes.
bool RecordFolderCheck::canCreateFileIn(const QString &folder, int *errorNumber)
{
    QTemporaryFile probe(folder + QStringLiteral("/.record-check-XXXXXX"));
    errno = 0;
    if (probe.open())
        return true;   // removed again when probe goes
    *errorNumber = errno;
    VYX_WARN("cannot create a file in %s (%s)", qPrintable(folder),
             qPrintable(VyxRecordingFault::systemText(*errorNumber)));
    return false;
}
