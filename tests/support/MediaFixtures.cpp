#include "MediaFixtures.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

namespace {
// Long enough for a few dozen frames and half a second of sound, short enough
// for real-time playback to end quickly.
const char *const kDurationSeconds = "1";
// ffmpeg runs well under a second per fixture; this only bounds a stuck run.
const int kFfmpegTimeoutMs = 60000;
QString g_lastError;

QString barsFilter(int width, int height)
{
    const int third = width / 3;
    return QStringLiteral("color=c=red:s=%1x%2:r=25,"
                          "drawbox=x=%3:y=0:w=%3:h=%2:color=0x00FF00:t=fill,"
                          "drawbox=x=%4:y=0:w=%5:h=%2:color=blue:t=fill")
        .arg(width).arg(height).arg(third).arg(2 * third).arg(width - 2 * third);
}

QString toneSource()
{
    // The sine source plays at 1/8 of full scale; 4 times that is half scale, the
    // level of the test audio server's microphone tone, so a mix holds both alike.
    // The pan makes the stereo copy itself: a plain upmix would lower it by 3 dB.
    return QStringLiteral("sine=frequency=%1:sample_rate=44100,volume=4,pan=stereo|c0=c0|c1=c0").arg(MediaFixtures::kToneHz);
}
}  // namespace

QString MediaFixtures::runFfmpeg(const QStringList &arguments, const QString &output)
{
    const QString ffmpeg = TestEnvironment::findTool(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        g_lastError = QStringLiteral("ffmpeg is not installed");
        return QString();
    }
    QStringList all{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-nostdin")};
    all << arguments << output;
    const TestEnvironment::ProcessResult result = TestEnvironment::run(ffmpeg, all, kFfmpegTimeoutMs);
    if (!result.finished || result.exitCode != 0 || !QFile::exists(output)) {
        g_lastError = QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(result.standardError);
        return QString();
    }
    return output;
}

QString MediaFixtures::videoWithTone(const QString &dir, int width, int height)
{
    const QString output = QDir(dir).filePath(QStringLiteral("bars_%1x%2.mp4").arg(width).arg(height));
    return runFfmpeg({"-f", "lavfi", "-i", barsFilter(width, height), "-f", "lavfi", "-i", toneSource(),
                      "-t", kDurationSeconds, "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                      "-c:a", "aac", "-ac", "2", "-movflags", "+faststart"},
                     output);
}

QString MediaFixtures::videoWithIndexAtEnd(const QString &dir)
{
    const QString output = QDir(dir).filePath(QStringLiteral("index_at_end.mp4"));
    return runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25", "-t", "2", "-c:v", "libx264", "-preset",
                      "ultrafast", "-qp", "0", "-pix_fmt", "yuv420p"},
                     output);
}

QString MediaFixtures::audioOnly(const QString &dir)
{
    const QString output = QDir(dir).filePath(QStringLiteral("tone.m4a"));
    return runFfmpeg({"-f", "lavfi", "-i", toneSource(), "-t", kDurationSeconds, "-c:a", "aac", "-ac", "2"}, output);
}

QString MediaFixtures::animatedGif(const QString &dir, const QString &fileName)
{
    const QString output = QDir(dir).filePath(fileName);
    // testsrc draws a running counter, so every frame differs from the last.
    return runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", kDurationSeconds, "-f", "gif"},
                     output);
}

QString MediaFixtures::corruptFile(const QString &dir)
{
    const QString output = QDir(dir).filePath(QStringLiteral("corrupt.mp4"));
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray bytes = QByteArray::fromHex("00000018667479706d703432");  // an ftyp box header
    for (int i = 0; i < 64 * 1024; ++i)
        bytes.append(char((i * 7919 + 13) & 0xFF));  // fixed garbage, same every run
    file.write(bytes);
    return output;
}

QString MediaFixtures::missingFile(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("no_such_clip.mp4"));
}

QColor MediaFixtures::barColourAt(int x, int width)
{
    const int third = width / 3;
    if (x < third)
        return Qt::red;
    if (x < 2 * third)
        return Qt::green;
    return Qt::blue;
}

QString MediaFixtures::lastError()
{
    return g_lastError;
}
