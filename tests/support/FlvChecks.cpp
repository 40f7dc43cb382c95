/*
 * Checks FLV files in two ways. parseTags walks the bytes tag by tag, checking the header, the
 * zero stream ids and each back-pointer. The other checks run ffprobe, ffmpeg or flvmeta through
 * TestEnvironment::run and read their output. Each check returns false with a reason in *why, and
 * fullCheck chains them so the first failure's reason is the one left.
 */
#include "FlvChecks.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const int kToolTimeoutMs = 120000;   // a full decode of a few minutes of video on a slow machine
const int kFileHeaderBytes = 13;
const int kTagHeaderBytes = 11;

// Reads count bytes, most significant first: 00 00 00 09 gives 9.
quint32 bigEndian(const QByteArray &bytes, int offset, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<quint8>(bytes[offset + i]);
    return value;
}

// Leaves *why alone when it is null, so callers can ask for the verdict only.
bool fail(QString *why, const QString &text)
{
    if (why != nullptr)
        *why = text;
    return false;
}

}  // namespace

bool FlvChecks::parse(const QString &path, QList<Tag> *tags, QString *why)
{
    return parseTags(path, TailMustBeWhole, tags, why);
}

bool FlvChecks::parseGrowing(const QString &path, QList<Tag> *tags, QString *why)
{
    return parseTags(path, TailMayBeCut, tags, why);
}

bool FlvChecks::parseTags(const QString &path, Tail tail, QList<Tag> *tags, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(why, QStringLiteral("cannot open %1").arg(path));
    const QByteArray bytes = file.readAll();
    // Bytes 5-8 must give a data offset of 9, and bytes 9-12 a PreviousTagSize0 of 0.
    if (bytes.size() < kFileHeaderBytes || !bytes.startsWith("FLV") || bigEndian(bytes, 5, 4) != 9
        || bigEndian(bytes, 9, 4) != 0)
        return fail(why, QStringLiteral("%1: bad FLV header").arg(path));
    qint64 offset = kFileHeaderBytes;
    while (offset < bytes.size()) {
        // In the growing mode, a partial header or body at the end ends the walk with success and
        // keeps the whole tags before it; in the strict mode the same bytes fail.
        if (tail == TailMayBeCut && offset + kTagHeaderBytes > bytes.size())
            break;   // the writer is still at this tag
        if (offset + kTagHeaderBytes > bytes.size())
            return fail(why, QStringLiteral("truncated tag header at %1").arg(offset));
        Tag tag;
        tag.offset = offset;
        tag.type = static_cast<quint8>(bytes[int(offset)]);
        const quint32 bodySize = bigEndian(bytes, int(offset) + 1, 3);
        // The extended byte supplies bits 24-31 of the timestamp.
        tag.timestampMs = bigEndian(bytes, int(offset) + 4, 3)
                          | (static_cast<quint32>(static_cast<quint8>(bytes[int(offset) + 7])) << 24);
        if (bigEndian(bytes, int(offset) + 8, 3) != 0)
            return fail(why, QStringLiteral("tag at %1 has a stream id").arg(offset));
        // Example: a 100-byte body at offset 13 ends at 128, and the back-pointer at 124 must read
        // 111.
        const qint64 end = offset + kTagHeaderBytes + bodySize + 4;
        if (tail == TailMayBeCut && end > bytes.size())
            break;
        if (end > bytes.size())
            return fail(why, QStringLiteral("truncated tag at %1").arg(offset));
        tag.body = bytes.mid(int(offset) + kTagHeaderBytes, int(bodySize));
        if (bigEndian(bytes, int(end) - 4, 4) != bodySize + kTagHeaderBytes)
            return fail(why, QStringLiteral("wrong previous-tag size after the tag at %1").arg(offset));
        if (tags != nullptr)
            tags->append(tag);
        offset = end;
    }
    return true;
}

bool FlvChecks::probeStreams(const QString &path, QList<Stream> *streams, QString *why)
{
    const auto result = TestEnvironment::run(QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"), QStringLiteral("-show_format"),
         QStringLiteral("-of"), QStringLiteral("json"), path}, kToolTimeoutMs);
    if (!result.finished || result.exitCode != 0)
        return fail(why, QStringLiteral("ffprobe failed: %1").arg(QString::fromUtf8(result.standardError)));
    const QJsonObject root = QJsonDocument::fromJson(result.standardOutput).object();
    const double formatDuration = root.value(QStringLiteral("format")).toObject()
                                      .value(QStringLiteral("duration")).toString().toDouble();
    for (const QJsonValue &value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject object = value.toObject();
        Stream stream;
        stream.codecType = object.value(QStringLiteral("codec_type")).toString();
        stream.codecName = object.value(QStringLiteral("codec_name")).toString();
        const QString duration = object.value(QStringLiteral("duration")).toString();
        // ffprobe gives durations as text. A stream without one takes the container's duration,
        // and with neither it comes out as 0.
        stream.durationSeconds = duration.isEmpty() ? formatDuration : duration.toDouble();
        streams->append(stream);
    }
    return true;
}

bool FlvChecks::hasStreams(const QString &path, const QStringList &codecNames, double minSeconds, QString *why)
{
    QList<Stream> streams;
    if (!probeStreams(path, &streams, why))
        return false;
    QStringList found;
    for (const Stream &stream : streams) {
        found << stream.codecName;
        // The duration check runs for each stream before the names are compared, so a short stream
        // fails even when the names also differ.
        if (stream.durationSeconds < minSeconds)
            return fail(why, QStringLiteral("%1 lasts %2 s, expected at least %3 s")
                                 .arg(stream.codecName).arg(stream.durationSeconds).arg(minSeconds));
    }
    // Sorted lists compare regardless of stream order but still count duplicates, so two audio
    // streams against one wanted name fail.
    QStringList wanted = codecNames;
    wanted.sort();
    found.sort();
    if (found != wanted)
        return fail(why, QStringLiteral("streams %1, expected %2").arg(found.join(','), wanted.join(',')));
    return true;
}

bool FlvChecks::timestampsNonDecreasing(const QString &path, QString *why)
{
    const auto result = TestEnvironment::run(QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral("packet=stream_index,dts"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path},
        kToolTimeoutMs);
    if (!result.finished || result.exitCode != 0)
        return fail(why, QStringLiteral("ffprobe -show_packets failed: %1").arg(QString::fromUtf8(result.standardError)));
    QHash<int, qint64> lastDts;
    int packets = 0;
    // Each line is "stream_index,dts". Blank lines and packets without a dts are skipped, equal
    // successive values pass, and each stream is tracked separately.
    for (const QByteArray &line : result.standardOutput.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 2 || fields[1] == "N/A")
            continue;
        const int stream = fields[0].toInt();
        const qint64 dts = fields[1].toLongLong();
        if (lastDts.contains(stream) && dts < lastDts.value(stream))
            return fail(why, QStringLiteral("stream %1 goes back from %2 to %3").arg(stream).arg(lastDts.value(stream)).arg(dts));
        lastDts.insert(stream, dts);
        ++packets;
    }
    // No packets at all counts as a failure, so an empty file cannot pass.
    if (packets == 0)
        return fail(why, QStringLiteral("ffprobe found no packets"));
    return true;
}

bool FlvChecks::decodesCleanly(const QString &path, QString *why)
{
    const auto result = TestEnvironment::run(QStringLiteral("ffmpeg"),
        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
         QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")}, kToolTimeoutMs);
    // At -v error, any text on standard error counts as a failure, even with exit code 0.
    if (!result.finished || result.exitCode != 0 || !result.standardError.trimmed().isEmpty())
        return fail(why, QStringLiteral("decode errors: %1").arg(QString::fromUtf8(result.standardError)));
    return true;
}

bool FlvChecks::flvmetaClean(const QString &path, QString *why)
{
    const auto result = TestEnvironment::run(QStringLiteral("flvmeta"), {QStringLiteral("--check"), path}, kToolTimeoutMs);
    // Only the exit code decides; both outputs go into the reason.
    if (!result.finished || result.exitCode != 0)
        return fail(why, QStringLiteral("flvmeta --check: %1%2").arg(QString::fromUtf8(result.standardOutput),
                                                                    QString::fromUtf8(result.standardError)));
    return true;
}

bool FlvChecks::isAvcSequenceHeader(const QByteArray &videoBody)
{
    // Codec id 7 (AVC) in the low nibble, AVC packet type 0 (sequence header).
    return videoBody.size() > 5 && (static_cast<quint8>(videoBody[0]) & 0x0F) == 7 && videoBody[1] == 0;
}

bool FlvChecks::isAacSequenceHeader(const QByteArray &audioBody)
{
    // Sound format 10 (AAC) in the high nibble, AAC packet type 0 (sequence header).
    return audioBody.size() >= 4 && (static_cast<quint8>(audioBody[0]) >> 4) == 10 && audioBody[1] == 0;
}

bool FlvChecks::hasAvcSequenceHeader(const QString &path, QString *why)
{
    QList<Tag> tags;
    if (!parse(path, &tags, why))
        return false;
    for (const Tag &tag : tags) {
        // Tag type 9 is video. The strict parse makes a file cut inside a tag fail here before any
        // header is looked for.
        if (tag.type == 9 && isAvcSequenceHeader(tag.body))
            return true;
    }
    return fail(why, QStringLiteral("no AVC sequence header in %1").arg(path));
}

bool FlvChecks::fullCheck(const QString &path, const QStringList &codecNames, double minSeconds, QString *why)
{
    // Runs in this order and stops at the first failure: the two ffprobe checks, then ffmpeg, then
    // flvmeta, then the byte-level header search.
    return hasStreams(path, codecNames, minSeconds, why) && timestampsNonDecreasing(path, why)
           && decodesCleanly(path, why) && flvmetaClean(path, why) && hasAvcSequenceHeader(path, why);
}
