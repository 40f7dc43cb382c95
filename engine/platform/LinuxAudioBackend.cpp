#include "LinuxAudioBackend.h"

#include <QDir>

#include <alsa/asoundlib.h>
#include <pulse/context.h>
#include <pulse/mainloop.h>

#include <chrono>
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

// ALSA decides whether `default` goes through PulseAudio by a hook that asks for a
// server while the configuration is read; freeing the global configuration makes
// the next open read it, and ask, again. Devices already open keep what they use.
void linuxReloadAudioConfiguration()
{
    if (linuxAudioBackend() == RtAudio::LINUX_ALSA)
        snd_config_update_free_global();
}

namespace {

// How long a sound server may take to accept the probe's client. A local server
// answers within milliseconds; a second allows for a loaded machine while keeping
// a hung server from freezing the caller for long.
const std::chrono::milliseconds kServerAnswerTimeout(1000);

const char kProbeClientName[] = "ostro";

bool connectionSettled(pa_context_state_t state)
{
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

// Runs the loop until the connection is ready or failed, or the time is up.
pa_context_state_t waitForConnection(pa_mainloop *loop, pa_context *context)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kServerAnswerTimeout;
    pa_context_state_t state = pa_context_get_state(context);
    while (!connectionSettled(state)) {
        const auto leftUs = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        if (leftUs <= 0)
            break;
        if (pa_mainloop_prepare(loop, static_cast<int>(leftUs)) < 0 || pa_mainloop_poll(loop) < 0
            || pa_mainloop_dispatch(loop) < 0)
            break;
        state = pa_context_get_state(context);
    }
    return state;
}

}  // namespace

// A context connected to the default server (no name: libpulse applies its own
// search) on a loop of this thread's own, so any thread may ask.
bool linuxSoundServerReachable()
{
    pa_mainloop *loop = pa_mainloop_new();
    if (loop == nullptr)
        return false;
    bool ready = false;
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), kProbeClientName);
    if (context != nullptr) {
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0)
            ready = waitForConnection(loop, context) == PA_CONTEXT_READY;
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return ready;
}

bool linuxHasCaptureCard()
{
    return !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*c")}, QDir::System).isEmpty();
}
