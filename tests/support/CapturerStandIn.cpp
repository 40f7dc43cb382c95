#include "CapturerStandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

namespace {

const char kOutDirEnv[] = "CAPTURER_STANDIN_OUT";
const char kStandInName[] = "/publish/ostro";

void writeFile(const QByteArray &path, const QByteArray &bytes)
{
    FILE *file = std::fopen(path.constData(), "wb");
    if (!file)
        return;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
    std::fclose(file);
}

QByteArray openDescriptors()
{
    QByteArray list;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return list;
    while (dirent *entry = readdir(dir)) {
        // Skips "." and ".." and the descriptor opendir itself holds, which would otherwise appear
        // in the list.
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == dirfd(dir))
            continue;
        list += QByteArray(entry->d_name) + ' ';
    }
    closedir(dir);
    return list.trimmed();
}

}  // namespace

bool CapturerStandIn::runIfStandIn(int argc, char **argv)
{
    const char *outDir = std::getenv(kOutDirEnv);
    if (!outDir || !QByteArray(argv[0]).endsWith(kStandInName))
        return false;
    const QByteArray out(outDir);
    QByteArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments += QByteArray(argv[i]) + '\0';
    QByteArray input;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0)
        input.append(buffer, int(n));
    writeFile(out + "/args", arguments);
    writeFile(out + "/stdin", input);
    writeFile(out + "/fds", openDescriptors());
    writeFile(out + "/session", QByteArray::number(getsid(0)) + ' ' + QByteArray::number(getpid()));
    // Written last, so once finished sees it the other records are complete.
    writeFile(out + "/done", "");
    return true;
}

bool CapturerStandIn::install(const QString &programPath, const QString &outDir)
{
    qputenv(kOutDirEnv, outDir.toLocal8Bit());
    QDir().mkpath(QFileInfo(programPath).path());
    QFile::remove(programPath);
    return QFile::link(QCoreApplication::applicationFilePath(), programPath);
}

bool CapturerStandIn::finished(const QString &outDir)
{
    return QFile::exists(outDir + QStringLiteral("/done"));
}

void CapturerStandIn::reset(const QString &outDir)
{
    QFile::remove(outDir + QStringLiteral("/done"));
}

QByteArray CapturerStandIn::record(const QString &outDir, const char *name)
{
    QFile file(outDir + QLatin1Char('/') + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
