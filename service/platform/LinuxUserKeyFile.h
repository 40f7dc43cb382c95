#pragma once

#include <QByteArray>
#include <QString>

// The per-user secret key behind the remembered password: 32 random bytes in a
// 0600 file inside a 0700 folder of the user's config folder. A key file that is
// not a regular file owned by the user with no group or other bits is refused.
class LinuxUserKeyFile
{
public:
    static constexpr int kKeyBytes = 32;

    static QString folderPath();
    static QString filePath();

    // Reads the key; with createWhenMissing, makes a new one when there is none.
    // False (with a warning for a refused file) when no usable key is to be had.
    static bool load(QByteArray *key, bool createWhenMissing);
};
