// Captures the default sound input with the capturer's own audio capture for a
// number of seconds, as a Start would, and says on its standard output whether
// the sound came steadily: "capture ok: ..." (exit 0) or "capture failed: ..."
// (exit 1). The run script's sound-server test runs it in place of the capturer.
//   ostro_capture_probe SECONDS

#include "MOption.h"
#include "MainWindowStandIn.h"
#include "VyxAVQueue.h"
#include "VyxAudioCapture.h"
#include "VyxLog.h"
#include "VyxTimestampBulider.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {
// Sound a capture may lack after its start: an idle server's first pause.
const double kStartPauseMs = 2500;
const int kBitrate = 96000;
const int kSampleRate = 44100;
const int kChannels = 2;
const int kDefaultInput = -1;
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int seconds = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: ostro_capture_probe SECONDS\n");
        return 2;
    }
    VyxLog::instance()->setLevel(VyxLog::Error);
    MOption::instance()->setOption(QStringLiteral("AAC"), QStringLiteral("format"), QStringLiteral("audio"));

    MainWindowStandIn window;
    VyxAudioCapture capture;
    const int started = capture.startCapture(kBitrate, kSampleRate, kChannels, kDefaultInput);
    if (started != VyxAudioCapture::kOk) {
        std::printf("capture failed: start gave %d (%s)\n", started, qPrintable(capture.startFailureCause()));
        return 1;
    }
    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    application.exec();
    const double soundMs = VyxAVQueue::instance()->timestampBuilder()->nextAudioTime();
    capture.stopCapture();

    if (!window.errors.isEmpty()) {
        std::printf("capture failed: %s\n", qPrintable(window.errors.join(QStringLiteral(" / ")).replace('\n', ' ')));
        return 1;
    }
    if (soundMs < seconds * 1000.0 - kStartPauseMs) {
        std::printf("capture failed: %.0f ms of sound in %d s\n", soundMs, seconds);
        return 1;
    }
    std::printf("capture ok: %.0f ms of sound in %d s\n", soundMs, seconds);
    return 0;
}
