/*
 * Turns an ffmpeg-made FLV into packets ready to queue. make() encodes the fixture, and load()
 * parses it with FlvChecks and splits its tags into the two sequence headers and the media
 * packets. repeated() and copyPacket() then clone those packets with shifted decode times to build
 * longer streams. Every packet is allocated here and handed to the caller.
 */
#include "FlvFixture.h"

#include "FlvChecks.h"
#include "TestEnvironment.h"
#include "VyxAudioPacket.h"
#include "VyxVideoPacket.h"

namespace {

const int kFfmpegTimeoutMs = 120000;
const int kAudioFrameMs = 23;   // one AAC frame at 44100 Hz, the step between repeats

// Tag type 9 gives a video packet and any other type an audio one; load() calls this only for
// types 8 and 9. The body is copied, and the tag's millisecond timestamp becomes the decode time.
VyxAVPacket *packetFor(const FlvChecks::Tag &tag)
{
    VyxAVPacket *packet = tag.type == 9 ? static_cast<VyxAVPacket *>(new VyxVideoPacket)
                                        : static_cast<VyxAVPacket *>(new VyxAudioPacket);
    packet->payload.append(tag.body.constData(), tag.body.size());
    packet->dts = tag.timestampMs;
    packet->ready = true;
    return packet;
}

}  // namespace

// Nulling the pointers and clearing the list lets deleteAll() run twice, or the Media be loaded
// again, without deleting anything twice.
void FlvFixture::Media::deleteAll()
{
    delete videoSh;
    delete audioSh;
    qDeleteAll(packets);
    videoSh = nullptr;
    audioSh = nullptr;
    packets.clear();
}

bool FlvFixture::make(const QString &path, int seconds, QString *why)
{
    const auto result = TestEnvironment::run(QStringLiteral("ffmpeg"), {
        QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=320x240:rate=25"),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=44100"),
        QStringLiteral("-t"), QString::number(seconds),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-profile:v"), QStringLiteral("main"),
        QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-bf"), QStringLiteral("0"),
        QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("96k"),
        QStringLiteral("-ac"), QStringLiteral("2"), path}, kFfmpegTimeoutMs);
    // A timeout (not finished) fails the same way as a nonzero exit, and the reason carries
    // ffmpeg's stderr.
    if (!result.finished || result.exitCode != 0) {
        if (why != nullptr)
            *why = QStringLiteral("ffmpeg could not make the fixture: %1").arg(QString::fromUtf8(result.standardError));
        return false;
    }
    return true;
}

bool FlvFixture::load(const QString &path, Media *media, QString *why)
{
    QList<FlvChecks::Tag> tags;
    if (!FlvChecks::parse(path, &tags, why))
        return false;
    for (const FlvChecks::Tag &tag : tags) {
        // Only the first AVC and the first AAC sequence headers become videoSh and audioSh. Any
        // later header falls through to the last branch as an ordinary packet, and script tags
        // (type 18) are dropped.
        if (tag.type == 9 && FlvChecks::isAvcSequenceHeader(tag.body) && media->videoSh == nullptr)
            media->videoSh = packetFor(tag);
        else if (tag.type == 8 && FlvChecks::isAacSequenceHeader(tag.body) && media->audioSh == nullptr)
            media->audioSh = packetFor(tag);
        else if (tag.type == 8 || tag.type == 9)
            media->packets.append(packetFor(tag));
    }
    // Packets are appended to whatever media already holds. The duration is the decode time of the
    // final packet in file order, which is its start, not its end.
    if (!media->packets.isEmpty())
        media->durationMs = media->packets.last()->dts;
    if (media->videoSh == nullptr || media->audioSh == nullptr || media->packets.isEmpty()) {
        if (why != nullptr)
            *why = QStringLiteral("the fixture lacks a sequence header or media");
        return false;
    }
    return true;
}

QList<VyxAVPacket *> FlvFixture::repeated(const Media &media, qint64 durationMs)
{
    QList<VyxAVPacket *> packets;
    // Each repeat starts one audio frame after the previous repeat's last packet, so decode times
    // keep rising across the seam. For example, with media.durationMs 1977 and durationMs 5000,
    // stepMs is 2000, and shifts 0, 2000 and 4000 give three copies. A durationMs of 0 or less
    // gives an empty list.
    const qint64 stepMs = media.durationMs + kAudioFrameMs;
    for (qint64 shift = 0; shift < durationMs; shift += stepMs) {
        for (const VyxAVPacket *packet : media.packets)
            packets.append(copyPacket(packet, shift));
    }
    return packets;
}

VyxAVPacket *FlvFixture::copyPacket(const VyxAVPacket *source, qint64 shiftMs)
{
    // Chooses the class from the source's type field; the payload is copied, so source stays
    // unchanged.
    VyxAVPacket *packet = source->type == 9 ? static_cast<VyxAVPacket *>(new VyxVideoPacket)
                                            : static_cast<VyxAVPacket *>(new VyxAudioPacket);
    packet->payload.append(source->payload);
    packet->dts = source->dts + shiftMs;
    packet->ready = true;
    return packet;
}

qint64 FlvFixture::payloadBytes(const QList<VyxAVPacket *> &packets)
{
    qint64 total = 0;
    for (const VyxAVPacket *packet : packets)
        total += packet->payload.size();
    return total;
}
