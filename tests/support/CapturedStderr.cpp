/*
 * Redirects descriptor 2 into an unlinked temporary file with dup2, keeping a duplicate of the
 * real one to restore in the destructor; text() rereads the file from its start.
 */
#include "CapturedStderr.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

CapturedStderr::CapturedStderr()
{
    char path[] = "/tmp/captured-stderr-XXXXXX";
    m_fileDescriptor = mkstemp(path);
    if (m_fileDescriptor < 0)
        return;
    unlink(path);   // gone with its last descriptor
    // Flushes stdio first, so bytes already buffered for the real terminal do not land in the
    // file.
    std::fflush(stderr);
    m_savedDescriptor = dup(STDERR_FILENO);
    dup2(m_fileDescriptor, STDERR_FILENO);
}

CapturedStderr::~CapturedStderr()
{
    std::fflush(stderr);
    if (m_savedDescriptor >= 0) {
        dup2(m_savedDescriptor, STDERR_FILENO);
        close(m_savedDescriptor);
    }
    if (m_fileDescriptor >= 0)
        close(m_fileDescriptor);
}

QByteArray CapturedStderr::text() const
{
    std::fflush(stderr);
    QByteArray bytes;
    if (m_fileDescriptor < 0)
        return bytes;
    char buffer[4096];
    for (off_t offset = 0;;) {
        // pread leaves the offset shared with descriptor 2 unmoved, so later writes still append
        // after what was read.
        const ssize_t got = pread(m_fileDescriptor, buffer, sizeof(buffer), offset);
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<int>(got));
        offset += got;
    }
    return bytes;
}
