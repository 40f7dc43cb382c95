#pragma once

// What the audio capture tests share: they capture through a sound server, so a
// machine whose ALSA has a capture card of its own (which it would open without
// any server) cannot show what they look for; the capture encodes AAC.

#include "LinuxAudioBackend.h"
#include "MOption.h"
#include "PrivatePulseAudio.h"
#include "VyxLog.h"

#include <QString>

namespace CaptureTestSetup {

// Why the test cannot run here; empty when it can.
inline QString withoutCaptureCard()
{
    VyxLog::instance()->setLevel(VyxLog::Error);
    if (linuxHasCaptureCard())
        return QStringLiteral("this machine has a capture sound card, which ALSA would open without a server");
    MOption::instance()->setOption(QStringLiteral("AAC"), QStringLiteral("format"), QStringLiteral("audio"));
    return QString();
}

// The same, with the test's own server started; empty when it runs.
inline QString onPrivateServer(PrivatePulseAudio &server)
{
    const QString why = withoutCaptureCard();
    if (!why.isEmpty())
        return why;
    return server.start() ? QString() : server.error();
}

}  // namespace CaptureTestSetup
