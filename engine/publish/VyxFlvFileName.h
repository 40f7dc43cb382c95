#pragma once

#include <QDateTime>
#include <QString>

// Names of recording files: the folder, "/", the local start time as
// "yyyy-MM-dd-hh-mm-ss" and ".flv"; the n-th alternative (n >= 1) adds "-n" before
// ".flv", so that a second start within the same second never replaces a file.
class VyxFlvFileName
{
public:
    static QString candidate(const QString &folder, const QDateTime &startTime, int alternative);
};
