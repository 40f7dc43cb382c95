/*
 * Serialises the tags into an in-memory FLV and writes it in one go. The FLV has a 9-byte header
 * and a zero PreviousTagSize0, then for each tag an 11-byte audio tag header, the body and its
 * back-pointer. write returns false when the file cannot be opened or fewer bytes were written.
 */
#include "FlvAudioTestFile.h"

#include "MStream.h"

#include <QFile>

namespace {
const int kFlvHeaderBytes = 9;
const int kTagHeaderBytes = 11;
const int kTagTypeAudio = 8;
const int kFlagsAudioOnly = 0x04;
}

bool FlvAudioTestFile::write(const QString &path, const QList<Tag> &tags)
{
    MStream out;
    out.append("FLV", 3);                     // signature
    out.write1Bytes(1);                       // version
    out.write1Bytes(kFlagsAudioOnly);         // type flags: audio present
    out.write4Bytes(kFlvHeaderBytes);         // data offset: header size
    out.write4Bytes(0);                       // PreviousTagSize0
    for (const Tag &tag : tags) {
        const int bodyBytes = tag.body.size();
        out.write1Bytes(kTagTypeAudio);                                  // tag type
        out.write3Bytes(bodyBytes);                                      // data size
        // A 32-bit time is split in two: 16777217 ms (0x1000001) gives low bits 1 and an extended
        // byte of 1; bits above 32 are dropped.
        out.write3Bytes(static_cast<int>(tag.timeMs & 0xFFFFFF));        // timestamp, low 24 bits
        out.write1Bytes(static_cast<int>((tag.timeMs >> 24) & 0xFF));    // timestamp extended
        out.write3Bytes(0);                                              // stream id
        out.append(tag.body.constData(), bodyBytes);                     // tag body
        out.write4Bytes(kTagHeaderBytes + bodyBytes);                    // PreviousTagSize
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(out.data(), out.size()) == out.size();
}
