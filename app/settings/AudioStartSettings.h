#pragma once

// The "audio" settings as the start of publishing hands them to the audio capture.
struct AudioStartSettings
{
    int bitrate = 0;     // bit/s: the stored kbit/s times 1000
    int sampleRate = 0;  // Hz
    int channels = 0;    // 1 for "Mono", 2 for "Stereo", 0 for anything else
    int deviceId = 0;    // the audio library's input device index

    // Reads the settings store as it stands.
    static AudioStartSettings read();
};
