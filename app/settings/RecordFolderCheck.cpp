// Whether recordings can be written into a folder, checked when the user applies it.
#include "RecordFolderCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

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
    QString error;
    if (!canCreateFileIn(existing, &error)) {
        if (QFileInfo(existing) == QFileInfo(folder))
            return tr("Files cannot be written into it (%1).").arg(error);
        return tr("It cannot be created inside \"%1\" (%2).").arg(existing, error);
    }
    return QString();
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
bool RecordFolderCheck::canCreateFileIn(const QString &folder, QString *error)
{
    QTemporaryFile probe(folder + QStringLiteral("/.record-check-XXXXXX"));
    if (probe.open())
        return true;   // removed again when probe goes
    *error = probe.errorString();
    return false;
}
