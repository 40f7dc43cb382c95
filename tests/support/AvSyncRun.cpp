/*
 * Runs one end-to-end publishing session and measures its sound-to-picture offset. measure first
 * writes the encoder and audio options and mutes the audio server's existing inputs. It then
 * starts a composing thread fed either by the flash-and-beep clip as a file source or by a
 * captured flashing window heard through the microphone. The engine pipeline publishes to nginx,
 * and the options decide whether the stimulus or the publishing starts first. Afterwards
 * everything is stopped, nginx gets time to close its recording, and figuresOf reads the offsets
 * through AvSyncProbe. measureFfmpeg publishes the same clip with ffmpeg for a reference figure.
 */
#include "AvSyncRun.h"

#include "EnginePipeline.h"
#include "FlashBeepStimulus.h"
#include "MOption.h"
#include "NginxRtmpServer.h"
#include "TestEnvironment.h"
#include "VyxFileSource.h"
#include "VyxImage.h"
#include "VyxImageProcessThread.h"
#include "VyxShownScene.h"
#include "VyxWindowsCaptureSource.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
const QSize kOutputSize(320, 240);
const int kFps = 25;
const int kClipLeadMs = 2500;    // how long the clip plays before publishing, when it does
const int kClipLateMs = 700;     // how long publishing runs before the clip starts, otherwise
const int kFirstFrameWaitMs = 5000;
// nginx closes a recording when its publisher has gone; this is ample for that.
const int kRecordingCloseMs = 500;

class ScenePage : public VyxShownScene
{
public:
    // Registers itself as the shown scene for its whole life and hands out the given composing
    // thread; the destructor unregisters it. In measure it is declared after the composer, so it
    // is destroyed before it.
    explicit ScenePage(VyxImageProcessThread *thread) : m_thread(thread) { setSceneWidget(this); }
    ~ScenePage() override { setSceneWidget(nullptr); }
    VyxImageProcessThread *currentProcessThread() override { return m_thread; }

private:
    VyxImageProcessThread *m_thread;
};

// Every run writes the same encoder and audio options into the shared MOption instance; only the
// audio format varies. Saving to disk is turned off.
void writeSettings(const QString &audioFormat)
{
    MOption *options = MOption::instance();
    options->setOption(kOutputSize, QStringLiteral("res"), QStringLiteral("encoder"));
    options->setOption(kFps, QStringLiteral("fps"), QStringLiteral("encoder"));
    options->setOption(600, QStringLiteral("bitrate"), QStringLiteral("encoder"));
    options->setOption(2, QStringLiteral("KeyFrameInterval"), QStringLiteral("x264"));
    options->setOption(audioFormat, QStringLiteral("format"), QStringLiteral("audio"));
    options->setOption(44100, QStringLiteral("sample_rate"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("Stereo"), QStringLiteral("channels"), QStringLiteral("audio"));
    options->setOption(96, QStringLiteral("bitrate"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("false"), QStringLiteral("save_enabled"), QStringLiteral("Video_Save"));
}

void pactl(const QStringList &arguments)
{
    TestEnvironment::run(QStringLiteral("pactl"), arguments, 10000);
}

// Silences what already plays into the sink (the session's steady sine) while
// it lives, and mutes or opens the microphone.
class AudioServerState
{
public:
    explicit AudioServerState(bool microphoneOn)
    {
        // Each line of the short listing starts with a sink input's index followed by a tab. Blank
        // lines yield an empty index and are skipped.
        const auto inputs = TestEnvironment::run(QStringLiteral("pactl"),
                                                 {QStringLiteral("list"), QStringLiteral("short"),
                                                  QStringLiteral("sink-inputs")}, 10000);
        for (const QByteArray &line : inputs.standardOutput.split('\n')) {
            const QByteArray index = line.split('\t').first().trimmed();
            if (!index.isEmpty())
                m_muted.append(QString::fromLatin1(index));
        }
        for (const QString &index : m_muted)
            pactl({QStringLiteral("set-sink-input-mute"), index, QStringLiteral("1")});
        // The default source is unmuted only when the microphone supplies the sound.
        pactl({QStringLiteral("set-source-mute"), QStringLiteral("@DEFAULT_SOURCE@"),
               microphoneOn ? QStringLiteral("0") : QStringLiteral("1")});
    }
    ~AudioServerState()
    {
        // Unmutes exactly the inputs it muted. The default source is left unmuted, whatever its
        // state was before.
        for (const QString &index : m_muted)
            pactl({QStringLiteral("set-sink-input-mute"), index, QStringLiteral("0")});
        pactl({QStringLiteral("set-source-mute"), QStringLiteral("@DEFAULT_SOURCE@"), QStringLiteral("0")});
    }

private:
    QStringList m_muted;
};

QString recordingOf(const NginxRtmpServer &nginx, const QString &streamName)
{
    // Returns the first recording whose file name begins with the stream name, or an empty path
    // when none does.
    for (const QString &path : nginx.recordings()) {
        if (QFileInfo(path).fileName().startsWith(streamName))
            return path;
    }
    return QString();
}

// The stream names of the runs, one per run within the process.
QString nextStreamName()
{
    // The counter persists for the whole process, so each run gets its own stream and recording:
    // sync1, sync2 and so on.
    static int run = 0;
    return QStringLiteral("sync%1").arg(++run);
}

bool figuresOf(const QString &recording, AvSyncProbe::Figures *figures, QString *why)
{
    // An empty path is how recordingOf reports that no file matched.
    if (recording.isEmpty()) {
        *why = QStringLiteral("nginx recorded nothing");
        return false;
    }
    AvSyncProbe::Onsets onsets;
    if (!AvSyncProbe::readOnsets(recording, &onsets, why))
        return false;
    *figures = AvSyncProbe::figures(AvSyncProbe::offsetsMs(onsets));
    // Onsets can exist and still none fall within half a period of each other.
    if (figures->pairs == 0) {
        *why = QStringLiteral("no flash with a beep near it in %1").arg(recording);
        return false;
    }
    return true;
}
}

bool AvSyncRun::measure(const Options &options, NginxRtmpServer &nginx, AvSyncProbe::Figures *figures, QString *why)
{
    writeSettings(options.audioFormat);
    const bool media = options.source == Source::MediaFile;
    // Lives until measure returns, so the muting holds through publishing and through the wait for
    // the recording to close.
    AudioServerState audioServer(!media);
    QTemporaryDir dir;
    // kClipLeadMs / 1000 is integer division, giving 2. With 8 publishing seconds the clip lasts 8
    // + 2 + 3 = 13 s, longer than the 2.5 s lead plus the publishing time.
    const int clipSeconds = options.publishSeconds + kClipLeadMs / 1000 + 3;

    VyxImageProcessThread composer;
    composer.setResolution(kOutputSize.width(), kOutputSize.height());
    // 1000 / 25 = 40 ms per composed frame.
    composer.setInterval(1000 / kFps);
    composer.startThread();
    ScenePage page(&composer);

    // The scene's source, made and started by startStimulus; stopped at the end.
    VyxFileSource *file = nullptr;
    std::unique_ptr<VyxWindowsCaptureSource> screen;
    FlashBeepStimulus stimulus;
    QString clip;
    if (media) {
        clip = AvSyncProbe::makeFlashBeepClip(dir.path(), clipSeconds, kOutputSize, kFps, why);
        if (clip.isEmpty())
            return false;
    } else if (!stimulus.openSound(why)) {
        return false;  // the microphone hears the same server timing all through
    }
    // Puts the chosen source into the composer. For the screen it also opens the flashing window,
    // and only that step can make the lambda return false.
    const auto startStimulus = [&]() -> bool {
        if (media) {
            file = new VyxFileSource;
            file->setMedia(clip);
            file->startThread();
            composer.updateSources({VyxSourceItem{file, QRect(QPoint(0, 0), kOutputSize - QSize(1, 1))}});
            return true;
        }
        screen.reset(new VyxWindowsCaptureSource);
        screen->setCaptureRect(0, 0, 0, kOutputSize.width(), kOutputSize.height());
        screen->setCaptureInterval(1000 / kFps);
        screen->startThread();
        composer.updateSources({VyxSourceItem{screen.get(), QRect(QPoint(0, 0), kOutputSize - QSize(1, 1))}});
        return stimulus.start(QRect(QPoint(0, 0), kOutputSize), why);
    };
    const auto stopStimulus = [&]() {
        // Sources are taken out of the composer before they stop, so it no longer pulls frames
        // from them. The composer thread is stopped last.
        composer.updateSources({});
        stimulus.stop();
        if (file != nullptr)
            file->stopCapture();  // deletes itself later on this thread
        if (screen) {
            screen->stop();
            screen->wait();
        }
        composer.stop();
        composer.wait();
        QTest::qWait(10);  // runs the source's deferred deletion
    };

    const QString streamName = nextStreamName();
    EnginePipeline pipeline;
    bool started = true;
    // The && skips the second step when the first one failed, but the wait between them still
    // runs.
    if (options.clipBeforePublishing) {
        started = startStimulus();
        QTest::qWait(kClipLeadMs);
        started = started && pipeline.start(nginx.rtmpUrl(streamName), why);
    } else {
        started = pipeline.start(nginx.rtmpUrl(streamName), why);
        QTest::qWait(kClipLateMs);
        started = started && startStimulus();
    }
    if (started) {
        QElapsedTimer waited;
        waited.start();
        // frameImage returns an image that the unique_ptr deletes at once. The loop polls every 10
        // ms, for up to 5 s, until the composer has produced a frame, then publishes for
        // publishSeconds.
        while (std::unique_ptr<VyxImage>(composer.frameImage()) == nullptr && waited.elapsed() < kFirstFrameWaitMs)
            QTest::qWait(10);
        QTest::qWait(options.publishSeconds * 1000);
    }
    // Stopping runs even after a failed start, so no thread or window is left running.
    pipeline.stop();
    stopStimulus();
    if (!started)
        return false;
    // Only a started run reaches this point and reads its recording.
    QTest::qWait(kRecordingCloseMs);
    return figuresOf(recordingOf(nginx, streamName), figures, why);
}

bool AvSyncRun::measureFfmpeg(NginxRtmpServer &nginx, int seconds, AvSyncProbe::Figures *figures, QString *why)
{
    QTemporaryDir dir;
    const QString clip = AvSyncProbe::makeFlashBeepClip(dir.path(), seconds, kOutputSize, kFps, why);
    if (clip.isEmpty())
        return false;
    const QString streamName = nextStreamName();
    // -re feeds the clip at its real rate, like a live source. The video is copied and the audio
    // encoded to AAC at 96k. The timeout allows 30 s beyond the clip's length.
    const auto result = TestEnvironment::run(
        TestEnvironment::findTool(QStringLiteral("ffmpeg")),
        {"-v", "error", "-re", "-i", clip, "-c:v", "copy", "-c:a", "aac", "-b:a", "96k", "-f", "flv",
         nginx.rtmpUrl(streamName)},
        (seconds + 30) * 1000);
    if (!result.finished || result.exitCode != 0) {
        *why = QString::fromUtf8(result.standardError);
        return false;
    }
    QTest::qWait(kRecordingCloseMs);
    return figuresOf(recordingOf(nginx, streamName), figures, why);
}
