// Where the default recording folder goes on Linux: the home folder's "record".
#include "LinuxRecordFolder.h"

#include <QDir>
#include <QStorageInfo>

namespace LinuxRecordFolder {

QList<DriveCandidate> candidates()
{
    const QString home = QDir::homePath();
    if (home.isEmpty() || QDir(home).isRoot())
        return {};
    const QStorageInfo storage(home);
    DriveCandidate drive;
    drive.root = home;
    drive.fixed = true;
    drive.sizeKnown = storage.isValid();
    drive.totalBytes = storage.isValid() ? quint64(storage.bytesTotal()) : 0;
    return {drive};
}

}  // namespace LinuxRecordFolder
