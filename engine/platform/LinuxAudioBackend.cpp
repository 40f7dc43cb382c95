#include "LinuxAudioBackend.h"

#include <vector>

// ALSA first: its `default` device (routed through PulseAudio's ALSA plugin where
// a sound server runs) accepts a mono microphone opened as stereo, as the capturer
// expects of an input device. RtAudio's own PulseAudio back end refuses more
// channels than the source has. PulseAudio's back end is the fallback when the
// library was built without ALSA.
RtAudio::Api linuxAudioBackend()
{
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    for (RtAudio::Api preferred : {RtAudio::LINUX_ALSA, RtAudio::LINUX_PULSE}) {
        for (RtAudio::Api api : compiled) {
            if (api == preferred)
                return api;
        }
    }
    return RtAudio::UNSPECIFIED;
}
