#include "TestEnvironment.h"

#include "VyxProcessSetup.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

void TestEnvironment::prepareProcess()
{
    VyxProcessSetup::apply();
}

quint16 TestEnvironment::freeTcpPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QString TestEnvironment::findTool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

TestEnvironment::ProcessResult TestEnvironment::run(const QString &program, const QStringList &arguments,
                                                    int timeoutMs)
{
    ProcessResult result;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return result;
    process.closeWriteChannel();
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

QString TestEnvironment::sourceDir()
{
    return QStringLiteral(OSTRO_SOURCE_DIR);
}

QString TestEnvironment::binDir()
{
    return QStringLiteral(OSTRO_BIN_DIR);
}
