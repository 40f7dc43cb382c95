#include "TestEnvironment.h"

#include "MProgramDir.h"
#include "VyxProcessSetup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

namespace {

// What a program folder takes from binDir(): the programs and the camera module
// the capturer loads from beside itself. The launcher's "publish" link is left
// out: a test that starts the capturer through the launcher makes that folder.
const char *const kProgramFiles[] = {"ostro", "Tamsel", "ostro-demo-service", "libostro_camera.so"};

// Copies one file (with its permissions), replacing what is there.
bool copyFile(const QString &source, const QString &target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    return QFile::copy(source, target);
}

// Copies every file below `from` to the same place below `to`; false when there
// was no file or one could not be copied.
bool copyFiles(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    bool any = false;
    while (it.hasNext()) {
        const QString source = it.next();
        if (!copyFile(source, to + source.mid(from.size())))
            return false;
        any = true;
    }
    return any;
}

}  // namespace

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

QString TestEnvironment::deliveredDir()
{
    return QStringLiteral(OSTRO_TEST_DELIVERED_DIR);
}

bool TestEnvironment::copyDelivered(const QString &folder)
{
    return copyFiles(deliveredDir() + QLatin1Char('/') + folder, MProgramDir::path() + QLatin1Char('/') + folder);
}

bool TestEnvironment::makeProgramFolder(const QString &folder, QString *why)
{
    for (const char *name : kProgramFiles) {
        const QString program = binDir() + QLatin1Char('/') + QLatin1String(name);
        if (!QFile::exists(program))
            continue;   // a program the build left out; the test that needs it says so
        if (!copyFile(program, folder + QLatin1Char('/') + QLatin1String(name))) {
            *why = QStringLiteral("cannot copy %1 into %2").arg(program, folder);
            return false;
        }
    }
    if (!copyFiles(deliveredDir(), folder)) {
        *why = QStringLiteral("cannot copy the delivered files of %1 (build the tests first)").arg(deliveredDir());
        return false;
    }
    return true;
}
