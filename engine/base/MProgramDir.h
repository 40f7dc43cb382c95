#pragma once

#include <QString>

// The folder of the running executable and the paths stored relative to it.
// Stored theme paths such as "/theme/saved/x.png" are relative to the program
// folder even though they look absolute on Linux; this is the one place that
// decides, so nothing ever reads or deletes at the filesystem root.
class MProgramDir
{
public:
    // The program folder: the application's folder once the application object
    // exists, the folder of /proc/self/exe before that. Never empty.
    static QString path();

    // A stored value made usable: a path that already starts with the program
    // folder is taken as it is; a relative one, or a "/theme/..." one, is put
    // behind the program folder ("/theme/saved/a.png" and "theme/saved/a.png"
    // alike). An absolute path elsewhere that exists, with no such file below
    // the program folder, is taken unchanged.
    static QString resolve(const QString &storedPath);

    // The form to store: the program folder removed from the front of an
    // absolute path inside it (leaving the leading "/"); other paths unchanged.
    static QString toStored(const QString &absolutePath);
};
