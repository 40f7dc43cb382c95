#include "LinuxAudioBackend.h"

#include <QDir>

#include <alsa/asoundlib.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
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

using Clock = std::chrono::steady_clock;

// Runs the loop until done() holds or the time is up; false when it did not come.
template <typename Done>
bool runLoopUntil(pa_mainloop *loop, Clock::time_point deadline, Done done)
{
    while (!done()) {
        const auto leftUs = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        if (leftUs <= 0)
            return false;
        if (pa_mainloop_prepare(loop, static_cast<int>(leftUs)) < 0 || pa_mainloop_poll(loop) < 0
            || pa_mainloop_dispatch(loop) < 0)
            return false;
    }
    return true;
}

// A context of the default server (no name: libpulse applies its own search) on a
// loop of the caller's own, so any thread may ask. Never starts a server.
class ServerQuery
{
public:
    ServerQuery()
        : m_deadline(Clock::now() + kServerAnswerTimeout)
        , m_loop(pa_mainloop_new())
    {
        if (m_loop != nullptr)
            m_context = pa_context_new(pa_mainloop_get_api(m_loop), kProbeClientName);
    }
    ~ServerQuery()
    {
        if (m_context != nullptr) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop != nullptr)
            pa_mainloop_free(m_loop);
    }
    ServerQuery(const ServerQuery &) = delete;
    ServerQuery &operator=(const ServerQuery &) = delete;

    // Connects and waits until the server accepted the client or refused it.
    bool connect()
    {
        if (m_context == nullptr || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        runLoopUntil(m_loop, m_deadline, [this] { return connectionSettled(pa_context_get_state(m_context)); });
        return pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }
    // Waits for an operation the caller started on context(); false when it did not end in time.
    bool finish(pa_operation *operation)
    {
        if (operation == nullptr)
            return false;
        const bool done = runLoopUntil(m_loop, m_deadline, [operation] {
            return pa_operation_get_state(operation) != PA_OPERATION_RUNNING;
        });
        pa_operation_unref(operation);
        return done;
    }
    pa_context *context() const { return m_context; }

private:
    const Clock::time_point m_deadline;   // for the whole query: a hung server costs one bound
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
};

void storeDefaultSourceName(pa_context *, const pa_server_info *info, void *userData)
{
    if (info != nullptr && info->default_source_name != nullptr)
        *static_cast<QString *>(userData) = QString::fromUtf8(info->default_source_name);
}

void storeSourceDescription(pa_context *, const pa_source_info *info, int endOfList, void *userData)
{
    if (endOfList == 0 && info != nullptr && info->description != nullptr)
        *static_cast<QString *>(userData) = QString::fromUtf8(info->description);
}

}  // namespace

bool linuxSoundServerReachable()
{
    ServerQuery query;
    return query.connect();
}

QString linuxServerDefaultInputName()
{
    ServerQuery query;
    if (!query.connect())
        return QString();
    QString sourceName;
    if (!query.finish(pa_context_get_server_info(query.context(), storeDefaultSourceName, &sourceName))
        || sourceName.isEmpty())
        return QString();
    QString description;
    const QByteArray name = sourceName.toUtf8();
    query.finish(pa_context_get_source_info_by_name(query.context(), name.constData(), storeSourceDescription,
                                                     &description));
    return description.isEmpty() ? sourceName : description;
}

bool linuxIsOwnCaptureDevice(const QString &deviceName)
{
    // ALSA's hardware devices are named "hw:..."; the others (default, pulse)
    // are routed through the sound server where one runs.
    return deviceName.startsWith(QLatin1String("hw:"));
}

bool linuxHasCaptureCard()
{
    return !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*c")}, QDir::System).isEmpty();
}
