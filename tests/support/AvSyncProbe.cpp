/*
 * Builds a flash-and-beep clip with ffmpeg and measures how far sound and picture drift apart in a
 * recording. readOnsets runs ffmpeg twice over a file: once printing each frame's mean luma, and
 * once (through soundOnsetsS) each short window's RMS level. parseMetadata turns both printouts
 * into (time, value) pairs, and rising edges in them become flash and beep onsets. offsetsMs pairs
 * each flash with its nearest beep, figures condenses the offsets into median, range and spread,
 * and describe and listOffsets format them. Any ffmpeg failure comes back as false with the reason
 * in why.
 */
#include "AvSyncProbe.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
const int kFfmpegTimeoutMs = 120000;
const int kSampleRate = 44100;
// 220 samples: the 5 ms windows the sound level is read in.
const int kWindowSamples = 220;
// A window is loud above this level (the beeps are about -15 dBFS after mixing,
// silence is far below).
const double kLoudDb = -35.0;
// A beep starts after at least this much quiet: later loud windows belong to it.
const double kQuietBeforeBeepS = 0.3;
// A frame is bright when its mean luma is above the middle of the video range.
const double kBrightLuma = 128.0;

// "pts_time:..." lines each followed by "key=value" lines, as ffmpeg's metadata
// filters print them; gives (time, value) pairs.
QList<QPair<double, double>> parseMetadata(const QByteArray &text, const QString &key)
{
    QList<QPair<double, double>> values;
    const QRegularExpression timeLine(QStringLiteral("pts_time:([-0-9.e]+)"));
    // The time of the latest pts_time line. Every key line after it takes this time until the next
    // pts_time line, and lines for other keys are skipped.
    double time = 0.0;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        const QRegularExpressionMatch match = timeLine.match(line);
        if (match.hasMatch()) {
            time = match.captured(1).toDouble();
        } else if (line.startsWith(key + QLatin1Char('='))) {
            const QString value = line.mid(key.size() + 1);
            // A window of pure digital silence reads -inf. Mapping it to -200 keeps it a number
            // far below kLoudDb.
            values.append({time, value == QLatin1String("-inf") ? -200.0 : value.toDouble()});
        }
    }
    return values;
}

bool runFfmpeg(const QStringList &arguments, QByteArray *output, QString *why)
{
    // findTool gives an empty path when ffmpeg cannot be found, so the caller gets false with that
    // reason instead of a failed launch.
    const QString ffmpeg = TestEnvironment::findTool(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        *why = QStringLiteral("ffmpeg is not installed");
        return false;
    }
    const TestEnvironment::ProcessResult result = TestEnvironment::run(ffmpeg, arguments, kFfmpegTimeoutMs);
    if (!result.finished || result.exitCode != 0) {
        *why = QStringLiteral("ffmpeg %1 failed: %2").arg(arguments.join(' '), QString::fromUtf8(result.standardError));
        return false;
    }
    // Callers that only need the output file pass nullptr here.
    if (output != nullptr)
        *output = result.standardOutput;
    return true;
}
}

QString AvSyncProbe::makeFlashBeepClip(const QString &dir, int seconds, const QSize &size, int fps, QString *why)
{
    const QString path = QDir(dir).filePath(QStringLiteral("flash-beep.mkv"));
    const double flashS = kFlashMs / 1000.0;
    // Both sources gate on lt(mod(t,1),0.08). The white box and the 1000 Hz tone are therefore on
    // for the first 80 ms of every second, starting at the same instant.
    const QString video = QStringLiteral("color=c=black:s=%1x%2:r=%3:d=%4,"
                                         "drawbox=c=white:t=fill:enable='lt(mod(t,1),%5)'")
                              .arg(size.width()).arg(size.height()).arg(fps).arg(seconds).arg(flashS);
    const QString audio = QStringLiteral("aevalsrc='0.5*sin(2*PI*%1*t)*lt(mod(t,1),%2)':s=%3:d=%4")
                              .arg(kBeepHz).arg(flashS).arg(kSampleRate).arg(seconds);
    // -bf 0 avoids reordered frames, -g fps puts a key frame every second, and zerolatency cuts
    // encoder delay.
    const QStringList arguments = {
        "-y", "-v", "error", "-f", "lavfi", "-i", video, "-f", "lavfi", "-i", audio,
        "-c:v", "libx264", "-tune", "zerolatency", "-bf", "0", "-pix_fmt", "yuv420p", "-g", QString::number(fps),
        // PCM keeps the beep where it is: a compressed track would start with the
        // encoder's priming, which players may or may not take off.
        "-c:a", "pcm_s16le", "-ac", "2", path};
    if (!runFfmpeg(arguments, nullptr, why))
        return QString();
    return path;
}

bool AvSyncProbe::readOnsets(const QString &path, Onsets *onsets, QString *why)
{
    QByteArray videoText;
    // -copyts keeps the file's own time stamps. YAVG is each frame's mean luma, printed to
    // standard output for parseMetadata.
    if (!runFfmpeg({"-v", "error", "-copyts", "-i", path, "-map", "0:v:0", "-vf",
                    "signalstats,metadata=mode=print:key=lavfi.signalstats.YAVG:file=-", "-f", "null", "-"},
                   &videoText, why))
        return false;
    // A flash onset is a bright frame following one that was not bright. Starting from false
    // counts a clip that opens bright at its very first frame.
    bool wasBright = false;
    for (const auto &frame : parseMetadata(videoText, QStringLiteral("lavfi.signalstats.YAVG"))) {
        const bool bright = frame.second > kBrightLuma;
        if (bright && !wasBright)
            onsets->flashesS.append(frame.first);
        wasBright = bright;
    }
    if (!soundOnsetsS(path, kWindowSamples, &onsets->beepsS, why))
        return false;
    // With no flashes or no beeps there is nothing to pair, so this is reported as a failure.
    if (onsets->flashesS.isEmpty() || onsets->beepsS.isEmpty()) {
        *why = QStringLiteral("%1: %2 flashes, %3 beeps found")
                   .arg(path).arg(onsets->flashesS.size()).arg(onsets->beepsS.size());
        return false;
    }
    return true;
}

bool AvSyncProbe::soundOnsetsS(const QString &path, int windowSamples, QList<double> *onsetsS, QString *why)
{
    QByteArray audioText;
    // The audio is resampled to 44100 Hz, and only the first channel is kept. It is cut into
    // windows of windowSamples, with p=0 so the last short window is not padded, and astats resets
    // every window so each RMS level covers one window. With 220 samples a window is about 4.99
    // ms.
    const QString audioFilter =
        QStringLiteral("aresample=%1,pan=mono|c0=c0,asetnsamples=n=%2:p=0,astats=metadata=1:reset=1,"
                       "ametadata=mode=print:key=lavfi.astats.Overall.RMS_level:file=-")
            .arg(kSampleRate).arg(windowSamples);
    // -copyts: both tracks keep their times, so a sound-only file is not moved to 0.
    if (!runFfmpeg({"-v", "error", "-copyts", "-i", path, "-map", "0:a:0", "-af", audioFilter, "-f", "null", "-"},
                   &audioText, why))
        return false;
    // Starting far in the past means the first loud window always opens a beep. A loud window
    // opens a new beep only after more than 0.3 s without loud windows. For example, loud windows
    // up to 1.075 s followed by one at 2.000 s leave a 0.925 s gap, so a new onset starts at
    // 2.000.
    double lastLoudS = -1e9;
    for (const auto &window : parseMetadata(audioText, QStringLiteral("lavfi.astats.Overall.RMS_level"))) {
        if (window.second <= kLoudDb)
            continue;
        if (window.first - lastLoudS > kQuietBeforeBeepS)
            onsetsS->append(window.first);
        lastLoudS = window.first;
    }
    return true;
}

QList<double> AvSyncProbe::offsetsMs(const Onsets &onsets)
{
    QList<double> offsets;
    // Half of the 1000 ms period, 0.5 s; a beep farther away than that belongs to a neighbouring
    // flash.
    const double halfPeriodS = kPeriodMs / 2000.0;
    for (double flash : onsets.flashesS) {
        // Starts beyond any half period, so a flash with no beeps at all is dropped. On a tie the
        // earlier beep wins, since only a strictly nearer one replaces it. Example: a flash at
        // 2.000 s with beeps at 1.040 and 2.040 gives best = +0.040, so 40 ms.
        double best = 1e9;
        for (double beep : onsets.beepsS) {
            if (std::fabs(beep - flash) < std::fabs(best))
                best = beep - flash;
        }
        if (std::fabs(best) < halfPeriodS)
            offsets.append(best * 1000.0);
    }
    return offsets;
}

AvSyncProbe::Figures AvSyncProbe::figures(QList<double> offsetsMs)
{
    Figures result;
    // No offsets leave every figure at zero with pairs 0, which figuresOf treats as a failed run.
    if (offsetsMs.isEmpty())
        return result;
    // The list arrives by value, so sorting it leaves the caller's list untouched.
    std::sort(offsetsMs.begin(), offsetsMs.end());
    result.pairs = offsetsMs.size();
    const int middle = offsetsMs.size() / 2;
    // An odd count takes the middle value, and an even count averages the two middle ones. For
    // example, 10, 20, 30, 40 gives (20 + 30) / 2 = 25.
    result.medianMs = offsetsMs.size() % 2 == 1 ? offsetsMs.at(middle)
                                                : (offsetsMs.at(middle - 1) + offsetsMs.at(middle)) / 2.0;
    result.minMs = offsetsMs.first();
    result.maxMs = offsetsMs.last();
    result.spreadMs = result.maxMs - result.minMs;
    result.sortedMs = offsetsMs;
    return result;
}

QString AvSyncProbe::listOffsets(const Figures &figures)
{
    QStringList offsets;
    for (double offsetMs : figures.sortedMs)
        offsets.append(QString::number(offsetMs, 'f', 0));
    return offsets.join(QLatin1Char(' '));
}

QString AvSyncProbe::describe(const Figures &figures)
{
    // Each figure is shown with one decimal, followed by the pair count.
    return QStringLiteral("median %1 ms, spread %2 ms (%3 to %4), %5 pairs")
        .arg(figures.medianMs, 0, 'f', 1)
        .arg(figures.spreadMs, 0, 'f', 1)
        .arg(figures.minMs, 0, 'f', 1)
        .arg(figures.maxMs, 0, 'f', 1)
        .arg(figures.pairs);
}
