// The default recording folder: the candidate place with the most free space.
#include "LargestFixedDrive.h"

#include "LinuxRecordFolder.h"

QString largestFixedDrive(const QList<DriveCandidate> &candidates)
{
    QString bestRoot;
    quint64 bestBytes = 0;
    for (const DriveCandidate &drive : candidates) {
        if (!drive.fixed || !drive.sizeKnown)
            continue;
        if (drive.totalBytes >= bestBytes) {
            bestBytes = drive.totalBytes;
            bestRoot = drive.root;
        }
    }
    return bestRoot;
}

QString largestFixedDrive()
{
    return largestFixedDrive(LinuxRecordFolder::candidates());
}
