#include "VyxCameraReaderModule.h"

#include "VyxCameraFrameReader.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

namespace {

using MakeReader = VyxCameraFrameReader *(*)();

// Guards the one-time load: two camera sources may start at once.
QMutex g_loadLock;
MakeReader g_makeReader = nullptr;   // guarded by g_loadLock
QString g_loadFailure;               // guarded by g_loadLock

// Next to the program first; then the build's program folder, where tests and
// benchmarks, which run from folders of their own, find it.
QStringList candidatePaths()
{
    QStringList paths;
    if (QCoreApplication::instance() != nullptr)
        paths << QCoreApplication::applicationDirPath() + QLatin1Char('/') + VyxCameraReaderModule::fileName();
    paths << QStringLiteral(OSTRO_BUILD_PROGRAM_DIR "/") + VyxCameraReaderModule::fileName();
    return paths;
}

MakeReader loadEntryPoint(QString *why)
{
    QStringList failures;
    for (const QString &path : candidatePaths()) {
        QLibrary module(path);
        // The module is never unloaded: readers made by it may live until the end.
        module.setLoadHints(QLibrary::PreventUnloadHint);
        auto entry = reinterpret_cast<MakeReader>(module.resolve("ostroMakeCameraReader"));
        if (entry != nullptr)
            return entry;
        failures << module.errorString();
    }
    *why = failures.join(QStringLiteral("; "));
    return nullptr;
}

}  // namespace

QString VyxCameraReaderModule::fileName()
{
    return QStringLiteral("libostro_camera.so");
}

VyxCameraFrameReader *VyxCameraReaderModule::makeReader(QString *why)
{
    QMutexLocker locker(&g_loadLock);
    if (g_makeReader == nullptr && g_loadFailure.isEmpty())
        g_makeReader = loadEntryPoint(&g_loadFailure);
    if (g_makeReader == nullptr) {
        *why = g_loadFailure;
        return nullptr;
    }
    return g_makeReader();
}
