#pragma once

#include <QList>
#include <QSize>
#include <QString>

// Measures how far the sound lags the picture in a recording: a clip (or a live
// stimulus) flashes the picture white at the same instants as it beeps; ffmpeg
// reads the recording's brightness frame by frame and its sound level in 5 ms
// windows, and each flash's onset is paired with the nearest beep's.
class AvSyncProbe
{
public:
    static const int kBeepHz = 1000;
    static const int kFlashMs = 80;        // how long each flash and beep lasts
    static const int kPeriodMs = 1000;     // one flash and beep at the start of every second

    // A clip of `seconds`: H.264 (no B-frames) black with a white flash, and
    // 16-bit PCM with a beep, both at the start of every second, in Matroska.
    // Empty with *why set when ffmpeg fails.
    static QString makeFlashBeepClip(const QString &dir, int seconds, const QSize &size, int fps, QString *why);

    struct Onsets
    {
        QList<double> flashesS;  // times of the first bright frame of each flash
        QList<double> beepsS;    // starts of the first loud 5 ms window of each beep
    };
    static bool readOnsets(const QString &path, Onsets *onsets, QString *why);
    // The starts of the loud stretches of a file's first sound track, read in
    // windows of windowSamples at 44100 Hz, at the file's own time stamps (not
    // moved to start at 0).
    static bool soundOnsetsS(const QString &path, int windowSamples, QList<double> *onsetsS, QString *why);

    // Beep minus flash in milliseconds, for every flash with a beep within half a
    // period of it.
    static QList<double> offsetsMs(const Onsets &onsets);

    struct Figures
    {
        int pairs = 0;
        double medianMs = 0.0;
        double spreadMs = 0.0;  // largest minus smallest offset
        double minMs = 0.0;
        double maxMs = 0.0;
        QList<double> sortedMs;  // every offset, smallest first
    };
    static Figures figures(QList<double> offsetsMs);
    static QString describe(const Figures &figures);
    // The offsets in whole milliseconds, smallest first: shows whether they split
    // into two groups a frame apart (events at the very moment of a grab).
    static QString listOffsets(const Figures &figures);
};
