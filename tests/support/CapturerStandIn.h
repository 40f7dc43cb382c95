#pragma once

#include <QByteArray>
#include <QString>

// A test program that doubles as a stand-in for the capturer: linked where the
// launcher looks for the capturer, it records its arguments (each ended by a
// zero byte), its whole standard input, its open descriptors and its session,
// then writes "done". Call runIfStandIn first thing in the test's main.
class CapturerStandIn
{
public:
    // When this process was started as the stand-in: records and returns true.
    static bool runIfStandIn(int argc, char **argv);

    // Links the running test program at programPath (replacing what is there) and
    // makes later stand-in runs record into outDir.
    static bool install(const QString &programPath, const QString &outDir);

    static bool finished(const QString &outDir);
    static void reset(const QString &outDir);
    // One record: "args", "stdin", "fds" ("0 1 2") or "session" ("SID PID").
    static QByteArray record(const QString &outDir, const char *name);
};
