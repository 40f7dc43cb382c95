#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes FLV audio tag bodies into a minimal audio-only FLV file, so that tests can
// hand what an encoder produced to ffmpeg exactly as it would travel.
class FlvAudioTestFile
{
public:
    struct Tag
    {
        qint64 timeMs = 0;
        QByteArray body;   // a complete FLV audio tag body
    };
    static bool write(const QString &path, const QList<Tag> &tags);
};
