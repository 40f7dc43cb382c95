#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small helpers every test may use: free ports, external tools, processes with a
// time limit. Everything a test starts talks only to 127.0.0.1.
class TestEnvironment
{
public:
    // Applies the process set-up the programs apply (SIGPIPE ignored).
    static void prepareProcess();

    // A TCP port on 127.0.0.1 that was free a moment ago.
    static quint16 freeTcpPort();

    // Full path of a tool on PATH, or empty when it is not installed.
    static QString findTool(const QString &name);

    struct ProcessResult
    {
        int exitCode = -1;
        bool finished = false;   // false when the time limit ended it
        QByteArray standardOutput;
        QByteArray standardError;
    };
    // Runs a program to its end (killed after timeoutMs).
    static ProcessResult run(const QString &program, const QStringList &arguments, int timeoutMs = 60000);

    // The source tree.
    static QString sourceDir();
    // The folder of the built programs. Only the programs are taken from there:
    // once they have run, the files beside them are the lecturer's own (settings,
    // remembered login, logs, saved backgrounds).
    static QString binDir();
    // The delivered files (setting.ini, res.ini, theme, stylesheet, locale) as the
    // build makes them for the tests alone.
    static QString deliveredDir();

    // Copies a delivered folder ("theme", "stylesheet") next to the test program,
    // where the programs look for it; false when it held no file or one failed.
    static bool copyDelivered(const QString &folder);
    // A program folder of a test's own: the programs copied from binDir() and the
    // delivered files beside them; false with *why set when something is missing.
    static bool makeProgramFolder(const QString &folder, QString *why);
};
