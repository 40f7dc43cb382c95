#pragma once

#include <QColor>
#include <QString>

// Media files made at test time with ffmpeg, about one second long because libvlc
// plays in real time. Each maker writes into `dir` and returns the file's path, or
// an empty string when ffmpeg is missing or fails (the test then fails with the
// reason in lastError()).
class MediaFixtures
{
public:
    static const int kToneHz = 440;

    // H.264/AAC MP4 (moov first, so it streams): three upright bars, red, green and
    // blue from left to right, and a stereo 440 Hz tone at 44100 Hz, half full scale.
    static QString videoWithTone(const QString &dir, int width, int height);
    // An MP4 whose index (moov) follows its media data, as ffmpeg writes it by
    // default: playable from a file or a server that answers byte ranges, not from
    // one that only sends the whole file. A few hundred kilobytes (a busy test
    // pattern, losslessly), far more than libvlc reads ahead to find the index.
    static QString videoWithIndexAtEnd(const QString &dir);
    // AAC in an M4A container, 440 Hz, no video.
    static QString audioOnly(const QString &dir);
    // An animated GIF whose frames differ, under the given file name.
    static QString animatedGif(const QString &dir, const QString &fileName);
    // A file that starts like an MP4 and continues with garbage.
    static QString corruptFile(const QString &dir);
    // A path in dir where no file exists.
    static QString missingFile(const QString &dir);

    // The bar colour expected at x of a frame `width` pixels wide.
    static QColor barColourAt(int x, int width);

    static QString lastError();

private:
    static QString runFfmpeg(const QStringList &arguments, const QString &output);
};
