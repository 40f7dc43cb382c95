#pragma once

#include <rtaudio/RtAudio.h>

// The RtAudio back end the capturer uses for the microphone on Linux.
RtAudio::Api linuxAudioBackend();
