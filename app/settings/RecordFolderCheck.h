#pragma once

#include "VyxRecordingFault.h"

#include <QCoreApplication>
#include <QString>

// Whether recordings can be written into a folder, checked when the user applies
// it rather than discovered at the next broadcast. Nothing is created: a folder
// that does not exist yet is judged by the nearest folder above it that does,
// where the publishing thread would create it.
class RecordFolderCheck
{
    Q_DECLARE_TR_FUNCTIONS(RecordFolderCheck)

public:
    // Empty when the folder can be used; otherwise what is wrong, for the user.
    static QString problem(const QString &folder);

private:
    static QString nearestExisting(const QString &folder);
    static bool canCreateFileIn(const QString &folder, int *errorNumber);
    static QString unwritableText(VyxRecordingFault::Kind fault, const QString &existing, bool isTheFolder);
};
