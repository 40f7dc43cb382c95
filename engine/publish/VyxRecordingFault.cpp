#include "VyxRecordingFault.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

VyxRecordingFault::Kind VyxRecordingFault::fromErrno(int errorNumber, const QString &folder)
{
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return DiskFull;
    case EFBIG:
        return FileTooLarge;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return FolderNotWritable;
    case ENOTDIR:
        return FolderMissing;
    case ENOENT:
        // Some file systems (/proc among them) refuse to create files with "no
        // such file" in a folder that is there: what counts is whether it is.
        return QFileInfo(folder).isDir() ? FolderNotWritable : FolderMissing;
    default:
        return WriteFailed;
    }
}

QString VyxRecordingFault::systemText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}
