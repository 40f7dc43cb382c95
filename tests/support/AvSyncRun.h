#pragma once

#include "AvSyncProbe.h"

#include <QString>

class NginxRtmpServer;

// One measured publishing session for the sync checks: the engine's pipeline
// publishes a scene to nginx for a while and the recording's offsets are read.
// Needs the private headless session (X server, audio server), nginx and ffmpeg.
class AvSyncRun
{
public:
    enum class Source
    {
        MediaFile,            // the flash-and-beep clip as a media source, the microphone muted
        ScreenAndMicrophone,  // a flashing window captured, its beep heard by the microphone
    };
    struct Options
    {
        Source source = Source::MediaFile;
        QString audioFormat = QStringLiteral("AAC");
        bool clipBeforePublishing = false;  // the clip (or stimulus) runs a while before publishing
        int publishSeconds = 8;
    };

    static bool measure(const Options &options, NginxRtmpServer &nginx, AvSyncProbe::Figures *figures,
                        QString *why);
    // ffmpeg publishing the same clip to the same server, for comparison.
    static bool measureFfmpeg(NginxRtmpServer &nginx, int seconds, AvSyncProbe::Figures *figures, QString *why);
};
