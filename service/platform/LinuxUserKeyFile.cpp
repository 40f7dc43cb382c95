/*
 * Reads a fixed-size random key from a file in the user's config folder, or, when asked, makes
 * one. A file is refused unless it is a regular file owned by the effective user, has no group or
 * other permission bits and holds exactly kKeyBytes bytes. load chains the steps: readKey, then
 * makeFolder and createKey when the file is missing and creation is allowed, then readKey again
 * when another process created the file first. sodium_init runs before any random bytes are drawn.
 * Each failure is logged with VYX_WARN and reported as false.
 */
#include "LinuxUserKeyFile.h"

#include "VyxLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kFolderName[] = "ostro";
const char kFileName[] = "password.key";

// Loops over short reads and retries on EINTR. A return of 0 (end of file) counts as failure, so a
// file that shrank after fstat cannot leave the buffer half filled while reporting success.
bool readAll(int fd, unsigned char *buffer, int size)
{
    int done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size_t(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += int(got);
    }
    return true;
}

// Mirrors readAll. A write that returns 0 is treated as failure rather than retried, so the loop
// cannot spin forever.
bool writeAll(int fd, const unsigned char *buffer, int size)
{
    int done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, buffer + done, size_t(size - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += int(put);
    }
    return true;
}

// -1: missing; 0: refused or unreadable; 1: read.
int readKey(const QByteArray &path, QByteArray *key)
{
    // With O_NOFOLLOW, a symbolic link at the path fails to open instead of being followed. Only
    // ENOENT means "missing"; every other open error is a refusal.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return -1;
        VYX_WARN("the password key file %s cannot be opened (%s); the password is not remembered",
                 path.constData(), std::strerror(errno));
        return 0;
    }
    struct stat status;
    const bool statusRead = ::fstat(fd, &status) == 0;
    // The checks run on the opened descriptor, so they describe the very file that is read.
    // Masking with 077 rejects any group or other bit; for example, mode 0640 leaves 040 and is
    // refused.
    if (!statusRead || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0
        || status.st_size != LinuxUserKeyFile::kKeyBytes) {
        ::close(fd);
        VYX_WARN("the password key file %s is refused: it must be a regular file of %d bytes owned by this "
                 "user with mode 0600; remove it to have a new one made",
                 path.constData(), LinuxUserKeyFile::kKeyBytes);
        return 0;
    }
    key->resize(LinuxUserKeyFile::kKeyBytes);
    const bool read = readAll(fd, reinterpret_cast<unsigned char *>(key->data()), LinuxUserKeyFile::kKeyBytes);
    ::close(fd);
    return read ? 1 : 0;
}

bool makeFolder(const QString &folder)
{
    // mkpath makes any missing parents with default modes. The last folder itself is made by mkdir
    // with 0700, and a folder that already exists is accepted as it is.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        VYX_WARN("the folder %s for the password key cannot be made (%s)", qUtf8Printable(folder),
                 std::strerror(errno));
        return false;
    }
    return true;
}

// -1: somebody else made it first; 0: failed; 1: made.
int createKey(const QByteArray &path, QByteArray *key)
{
    // O_CREAT with O_EXCL makes creation atomic: when two starts race, exactly one makes the file
    // and the other gets EEXIST, which is reported as -1.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return -1;
        VYX_WARN("the password key file %s cannot be made (%s)", path.constData(), std::strerror(errno));
        return 0;
    }
    key->resize(LinuxUserKeyFile::kKeyBytes);
    randombytes_buf(key->data(), size_t(key->size()));
    // The fsync means the key is on disk before success is reported and anything is sealed with
    // it.
    const bool written = writeAll(fd, reinterpret_cast<const unsigned char *>(key->constData()), key->size())
                         && ::fsync(fd) == 0;
    ::close(fd);
    // The file is removed on failure; a short file left behind would fail the size check and be
    // refused on every later start.
    if (!written) {
        ::unlink(path.constData());
        VYX_WARN("the password key file %s cannot be written", path.constData());
        return 0;
    }
    return 1;
}

} // namespace

QString LinuxUserKeyFile::folderPath()
{
    // On Linux, GenericConfigLocation is usually ~/.config, which gives ~/.config/ostro.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + kFolderName;
}

QString LinuxUserKeyFile::filePath()
{
    return folderPath() + "/" + kFileName;
}

bool LinuxUserKeyFile::load(QByteArray *key, bool createWhenMissing)
{
    // sodium_init must succeed before randombytes_buf is used in createKey. It returns a negative
    // value only on failure and may be called again.
    if (sodium_init() < 0)
        return false;
    const QByteArray path = QFile::encodeName(filePath());
    int result = readKey(path, key);
    // A result of 0 (a refused or unreadable file) also stops here, so a refused file is never
    // replaced. A missing file without createWhenMissing returns false.
    if (result >= 0 || !createWhenMissing)
        return result == 1;
    if (!makeFolder(folderPath()))
        return false;
    result = createKey(path, key);
    if (result < 0)  // made meanwhile by another start of the program
        result = readKey(path, key);
    return result == 1;
}
