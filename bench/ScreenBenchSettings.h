#pragma once

#include <QString>
#include <QStringList>

// What the screen-publishing benchmarks publish, on our side and ffmpeg's alike:
// 25 frames a second, H.264 at 800 kbit/s with the capturer's x264 settings
// (veryfast, zerolatency, main, ABR with a VBV of 3.6 times the bitrate, a key
// frame every 2 s) and AAC at 96 kbit/s, 44.1 kHz stereo.
namespace ScreenBenchSettings {
const int kFps = 25;
const int kBitrateKbps = 800;
const int kKeyFrameSeconds = 2;
const int kAudioBitrateKbps = 96;
const int kDefaultRunSeconds = 60;

// ffmpeg's encoding arguments for the same stream, into FLV at url.
inline QStringList ffmpegEncoding(const QString &url)
{
    const QString vbv = QString::number(int(kBitrateKbps * 3.6)) + "k";
    return {"-c:v", "libx264", "-preset", "veryfast", "-tune", "zerolatency", "-profile:v", "main",
            "-b:v", QString::number(kBitrateKbps) + "k", "-maxrate", vbv, "-bufsize", vbv,
            "-g", QString::number(kFps * kKeyFrameSeconds), "-pix_fmt", "yuv420p",
            "-c:a", "aac", "-b:a", QString::number(kAudioBitrateKbps) + "k", "-ar", "44100", "-ac", "2",
            "-f", "flv", url};
}
}  // namespace ScreenBenchSettings
