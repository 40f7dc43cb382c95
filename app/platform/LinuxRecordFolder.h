#pragma once

#include "LargestFixedDrive.h"

// Where the default recording folder goes on Linux. There are no drive letters,
// and a normal user cannot write at the file system's root, so the one candidate
// is the user's home folder (its file system's size as the drive size). A home
// folder that is the root itself (no HOME) offers nothing, so the default becomes
// the plain folder name.
namespace LinuxRecordFolder {
QList<DriveCandidate> candidates();
}
