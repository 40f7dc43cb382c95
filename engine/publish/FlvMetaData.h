#pragma once

#include <QString>

// The stream description sent as onMetaData at the start of every connection and
// written as the first tag of the recording. Filled by the publishing thread from
// the settings; the codec ids are fixed by the constructor.
class FlvMetaData
{
public:
    FlvMetaData();

    // The audio codec's id and sample size for an `audio` `format` setting: MP3
    // gives 2 and 16 bits; anything else keeps the AAC values the servers have
    // always been sent.
    void setAudioFormat(const QString &format);

    int audioCodecId;        // 10 (AAC) or 2 (MP3)
    int audioDataRateKbps;   // the audio bitrate setting as stored
    int audioSampleRate;     // Hz
    int audioSampleSize;     // AAC: 1024, as servers have always been sent; MP3: 16 (bits)
    QString creationDate;    // "yyyy-MM-dd hh:mm:ss", local time
    int frameRate;           // frames per second
    int height;              // pixels
    bool stereo;
    int videoCodecId;        // 7 (AVC)
    int videoDataRateKbps;   // carried along, not written into the body
    int width;               // pixels
};
