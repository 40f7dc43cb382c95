#pragma once

#include <QString>

// Audio settings shared by the microphone start and the media players, so both
// read the `audio` settings the same way.
class VyxAudioFormat
{
public:
    // The `audio` `channels` setting as a channel count: "Mono" is 1, anything
    // else (normally "Stereo") 2.
    static int channelsFromSetting(const QString &channelsText);
};
