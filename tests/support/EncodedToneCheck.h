#pragma once

#include "FlvAudioTestFile.h"

#include <QList>
#include <QString>

class VyxAudioEncoderAbstract;

// The round trip both audio encoders' tests make: a steady sine goes through an
// initialised encoder, the bodies are written into an FLV as they would be
// published, ffmpeg decodes the file, and the tone that comes back is measured.
class EncodedToneCheck
{
public:
    struct Tone
    {
        int sampleRate = 44100;
        int channels = 2;
        double frequencyHz = 1000.0;
        double amplitude = 10000.0;   // in sample units, full scale 32767
        int seconds = 3;
    };

    // Returns an empty text when every channel decodes cleanly to the tone that
    // went in, otherwise what was wrong. leadingTags (a sequence header, say) go
    // into the file before the encoded bodies; fileName names the file in a
    // temporary folder, for the messages.
    static QString roundTrip(VyxAudioEncoderAbstract &encoder, const Tone &tone,
                             const QList<FlvAudioTestFile::Tag> &leadingTags, const QString &fileName);

private:
    static QString encode(VyxAudioEncoderAbstract &encoder, const Tone &tone, QList<FlvAudioTestFile::Tag> *tags);
    static QString compareChannels(const QByteArray &pcm, const Tone &tone);
};
