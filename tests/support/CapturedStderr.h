#pragma once

#include <QByteArray>

// Sends everything written to the process's standard error (file descriptor 2,
// whoever writes it: our code or a library) into a temporary file for the life of
// this object, so that a test can check what would have reached the terminal.
class CapturedStderr
{
public:
    CapturedStderr();
    ~CapturedStderr();
    CapturedStderr(const CapturedStderr &) = delete;
    CapturedStderr &operator=(const CapturedStderr &) = delete;

    // Everything written so far.
    QByteArray text() const;

private:
    int m_savedDescriptor = -1;   // the real standard error, restored at the end
    int m_fileDescriptor = -1;    // the temporary file
};
