#pragma once

#include <QString>

// Why a recording file could not be made or written, as the lecturer can act on
// it: another folder, a disk with room, a folder that exists. The system's error
// numbers say more than that and sometimes say it misleadingly (a folder that
// refuses new files may answer "no such file"), so every place that records or
// checks a recording folder turns them into one of these here, and only here.
class VyxRecordingFault
{
public:
    enum Kind
    {
        FolderNotWritable,   // exists, but takes no new file or no more bytes
        FolderMissing,       // gone, or a part of its path is a file
        DiskFull,            // no room left, or the user's quota is used up
        FileTooLarge,        // the file system's largest file size is reached
        WriteFailed          // anything else: the disk or the system failed
    };

    // The fault behind a file that could not be created or written in folder,
    // from the error number the system gave for it.
    static Kind fromErrno(int errorNumber, const QString &folder);
    // The system's own words for the error number, for the log only.
    static QString systemText(int errorNumber);
};
