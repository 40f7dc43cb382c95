#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One candidate place for the default recording folder.
struct DriveCandidate
{
    QString root;            // the text the folder name is put behind ("D:", "/home/ann")
    bool fixed = false;      // a local disk, not removable media or a network share
    bool sizeKnown = false;  // the system reported the total size
    quint64 totalBytes = 0;
};

// The root of the largest fixed drive whose size is known, walking the
// candidates in order: a size greater than or equal to the best so far wins, so
// of two equal drives the later one does, and a drive reporting 0 bytes still
// counts. Empty when no candidate qualifies.
QString largestFixedDrive(const QList<DriveCandidate> &candidates);

// The same over this system's candidates (see the platform's record folder).
QString largestFixedDrive();
