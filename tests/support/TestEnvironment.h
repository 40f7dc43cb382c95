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

    // The source tree and the folder of the built programs with their delivered files.
    static QString sourceDir();
    static QString binDir();
};
