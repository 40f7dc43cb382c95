#include "LinuxAudioBackend.h"

#include <QByteArray>
#include <QDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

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

namespace {

const char kUnixPrefix[] = "unix:";

// The socket the server listens on; empty when the server is named otherwise.
QByteArray soundServerSocketPath()
{
    const QByteArray named = qgetenv("PULSE_SERVER");
    if (!named.isEmpty())
        return named.startsWith(kUnixPrefix) ? named.mid(int(sizeof(kUnixPrefix)) - 1) : QByteArray();
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = "/run/user/" + QByteArray::number(static_cast<qulonglong>(getuid()));
    return runtime + "/pulse/native";
}

}  // namespace

bool linuxSoundServerReachable()
{
    const QByteArray path = soundServerSocketPath();
    if (path.isEmpty())
        return true;
    sockaddr_un address;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.size() >= int(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool reached = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(socket);
    return reached;
}

bool linuxHasCaptureCard()
{
    return !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*c")}, QDir::System).isEmpty();
}
