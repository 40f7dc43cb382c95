#pragma once

#include <QList>
#include <QString>

class VyxAVPacket;

// Media for publishing tests without our encoders: ffmpeg makes a short H.264 +
// AAC FLV from its test sources, and its tags become packets exactly as the
// encoders would queue them (tag bodies, decode times in ms, ready).
class FlvFixture
{
public:
    struct Media
    {
        VyxAVPacket *videoSh = nullptr;   // AVC sequence header
        VyxAVPacket *audioSh = nullptr;   // AAC sequence header
        QList<VyxAVPacket *> packets;     // in file order, owned by the caller
        qint64 durationMs = 0;
        void deleteAll();
    };

    // seconds of 320x240 testsrc at 25 frames a second (main profile, no B-frames,
    // a key frame a second) and a 440 Hz sine, AAC 44100 Hz stereo.
    static bool make(const QString &path, int seconds, QString *why);

    static bool load(const QString &path, Media *media, QString *why);

    // The packets of media repeated until they cover durationMs, each repeat
    // shifted by the length of the one before (for long streams from a short file).
    static QList<VyxAVPacket *> repeated(const Media &media, qint64 durationMs);

    // A new packet of the same kind with the same payload, shiftMs later, ready to
    // queue (the queue and the header store take ownership of what they get).
    static VyxAVPacket *copyPacket(const VyxAVPacket *source, qint64 shiftMs = 0);

    // Payload bytes of the packets: what the publishing thread's total reaches
    // once all of them are sent.
    static qint64 payloadBytes(const QList<VyxAVPacket *> &packets);
};
