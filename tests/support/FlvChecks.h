#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Checks of an FLV file with our own strict parser and with the outside tools
// (ffprobe, ffmpeg, flvmeta). Each check returns true when the file passes and
// otherwise puts a readable reason into *why.
class FlvChecks
{
public:
    struct Tag
    {
        int type = 0;          // 8 audio, 9 video, 18 script
        quint32 timestampMs = 0;
        QByteArray body;
        qint64 offset = 0;     // of the tag header in the file
    };

    struct Stream
    {
        QString codecType;     // "video" or "audio"
        QString codecName;     // "h264", "aac", "mp3"
        double durationSeconds = 0;
    };

    // Header, every tag and every previous-tag size, to the last byte.
    static bool parse(const QString &path, QList<Tag> *tags, QString *why);
    // The same for a file still being written: a cut last tag is left out.
    static bool parseGrowing(const QString &path, QList<Tag> *tags, QString *why);

    // ffprobe's streams of the file.
    static bool probeStreams(const QString &path, QList<Stream> *streams, QString *why);

    // The file holds exactly these codecs, each stream lasting at least minSeconds.
    static bool hasStreams(const QString &path, const QStringList &codecNames, double minSeconds, QString *why);

    // Per stream, ffprobe's packet decode times never go back.
    static bool timestampsNonDecreasing(const QString &path, QString *why);

    // ffmpeg decodes the whole file without printing an error.
    static bool decodesCleanly(const QString &path, QString *why);

    // flvmeta --check reports no error.
    static bool flvmetaClean(const QString &path, QString *why);

    // A video tag holding an AVC sequence header (flvmeta only warns when it is missing).
    static bool hasAvcSequenceHeader(const QString &path, QString *why);

    // All of the above that make sense for a published stream.
    static bool fullCheck(const QString &path, const QStringList &codecNames, double minSeconds, QString *why);

    static bool isAvcSequenceHeader(const QByteArray &videoBody);
    static bool isAacSequenceHeader(const QByteArray &audioBody);

private:
    enum Tail { TailMustBeWhole, TailMayBeCut };
    static bool parseTags(const QString &path, Tail tail, QList<Tag> *tags, QString *why);
};
