#pragma once

#include <rtaudio/RtAudio.h>

// The RtAudio back end the capturer uses for the microphone on Linux.
RtAudio::Api linuxAudioBackend();

// Whether a PulseAudio-compatible sound server (PulseAudio or PipeWire's) takes
// connections on its socket: PULSE_SERVER's "unix:" path when set, otherwise the
// user's runtime folder. A server named by a network address counts as reachable,
// since only its own client library could tell.
bool linuxSoundServerReachable();

// Whether ALSA has a capture device of its own (a sound card that records without
// any server).
bool linuxHasCaptureCard();
