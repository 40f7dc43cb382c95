#pragma once

#include <QString>

// The stream description sent as onMetaData at the start of every connection and
// written as the first tag of the recording. Filled by the publishing thread from
// the settings; the codec ids are fixed by the constructor.
class FlvMetaData
{
public:
    FlvMetaData();

    int audioCodecId;        // 10 (AAC), kept also when the audio format is MP3
    int audioDataRateKbps;   // the audio bitrate setting as stored
    int audioSampleRate;     // Hz
    int audioSampleSize;     // 1024, the samples per AAC frame (not the bit depth)
    QString creationDate;    // "yyyy-MM-dd hh:mm:ss", local time
    int frameRate;           // frames per second
    int height;              // pixels
    bool stereo;
    int videoCodecId;        // 7 (AVC)
    int videoDataRateKbps;   // carried along, not written into the body
    int width;               // pixels
};
