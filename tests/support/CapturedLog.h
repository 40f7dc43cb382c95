#pragma once

#include <QByteArray>
#include <cstdio>

// Sends the process-wide log's console lines into a temporary file for the life
// of this object, at the given minimum level. Make it only while no other thread
// logs (before starting players, after stopping them).
class CapturedLog
{
public:
    explicit CapturedLog(int minimumLevel);
    ~CapturedLog();
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    // Everything logged so far.
    QByteArray text() const;

private:
    FILE *m_file;
    int m_previousLevel;
};
