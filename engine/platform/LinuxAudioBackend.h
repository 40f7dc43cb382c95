#pragma once

#include <QString>

#include <rtaudio/RtAudio.h>

// The RtAudio back end the capturer uses for the microphone on Linux.
RtAudio::Api linuxAudioBackend();

// Makes the next opening of an audio device read the sound system's configuration
// anew. ALSA reads it once per process and keeps it, and with it whether its
// `default` device goes through a sound server: a server that came up after the
// first try would stay unused until the program restarts. Call on the thread that
// opens the device, before creating the RtAudio object.
void linuxReloadAudioConfiguration();

// Whether a PulseAudio-compatible sound server (PulseAudio or PipeWire's) accepts
// a client, found where the sound library itself looks: PULSE_SERVER, client.conf's
// default-server, the runtime folder, a session's home without one (root's), the
// system-wide server. Never starts a server; gives up after a short bounded wait.
bool linuxSoundServerReachable();

// The sound server's default input as its settings show it ("Monitor of Dummy
// Output", a microphone's product name), or its source name without one; empty
// when no server answers within the same short bound.
QString linuxServerDefaultInputName();

// Whether an input device of the audio back end, by its listed name, records on
// its own rather than through the sound server.
bool linuxIsOwnCaptureDevice(const QString &deviceName);

// Whether ALSA has a capture device of its own (a sound card that records without
// any server).
bool linuxHasCaptureCard();
