// How far the sound lags the picture in nginx's recording, for a media source
// (the flash-and-beep clip) and for a screen area against the microphone (a
// flashing window with its beep played into the sink the microphone hears), with
// AAC and MP3, the clip or stimulus started before and after publishing; and
// ffmpeg publishing the same clip to the same server, for comparison. Prints the
// median offset (beep minus flash) and the spread of each run.

#include "AvSyncRun.h"
#include "NginxRtmpServer.h"
#include "TestEnvironment.h"
#include "VyxLog.h"

#include <QGuiApplication>

#include <cstdio>

namespace {
const int kPublishSeconds = 12;
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestEnvironment::prepareProcess();
    VyxLog::instance()->setLevel(VyxLog::Error);
    NginxRtmpServer nginx;
    if (!nginx.start()) {
        std::fprintf(stderr, "nginx: %s\n", qPrintable(nginx.error()));
        return 1;
    }
    int failures = 0;
    const struct
    {
        AvSyncRun::Source source;
        const char *name;
    } sources[] = {{AvSyncRun::Source::MediaFile, "media file"},
                   {AvSyncRun::Source::ScreenAndMicrophone, "screen + microphone"}};
    for (const auto &source : sources) {
        for (const char *format : {"AAC", "MP3"}) {
            for (bool before : {true, false}) {
                AvSyncRun::Options options;
                options.source = source.source;
                options.audioFormat = QString::fromLatin1(format);
                options.clipBeforePublishing = before;
                options.publishSeconds = kPublishSeconds;
                AvSyncProbe::Figures figures;
                QString why;
                const bool ok = AvSyncRun::measure(options, nginx, &figures, &why);
                std::printf("%-20s %s, started %s publishing: %s\n", source.name, format,
                            before ? "before" : "after ", ok ? qPrintable(AvSyncProbe::describe(figures))
                                                             : qPrintable(QStringLiteral("failed: ") + why));
                if (ok)
                    std::printf("%-20s offsets (ms): %s\n", "", qPrintable(AvSyncProbe::listOffsets(figures)));
                std::fflush(stdout);
                failures += ok ? 0 : 1;
            }
        }
    }
    AvSyncProbe::Figures figures;
    QString why;
    const bool ok = AvSyncRun::measureFfmpeg(nginx, kPublishSeconds, &figures, &why);
    std::printf("%-20s ffmpeg -re -c:v copy -c:a aac: %s\n", "ffmpeg, same clip",
                ok ? qPrintable(AvSyncProbe::describe(figures)) : qPrintable(QStringLiteral("failed: ") + why));
    nginx.stop();
    return failures == 0 && ok ? 0 : 1;
}
