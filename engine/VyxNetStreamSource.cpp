/*
 * Plays a network location as a scene source through a shared VLC player. setUrl must run before
 * the thread starts; run starts the player, idles until stop is requested, then stops it.
 * latestImage hands out the player's newest frame.
 */
#include "VyxNetStreamSource.h"

#include "VyxLog.h"
#include "VyxVLCPlayer.h"

namespace {
// How often the thread looks at its stop flag while the media plays.
const unsigned long kStopPollMs = 100;
}

VyxNetStreamSource::VyxNetStreamSource(QObject *parent)
    : VyxThread(parent)
    , m_player(QSharedPointer<VyxVLCPlayer>::create())
{
    setObjectName(QStringLiteral("VyxNetStreamSource"));
}

VyxNetStreamSource::~VyxNetStreamSource()
{
    stop();
    wait();
}

void VyxNetStreamSource::setUrl(const QString &url)
{
    m_player->setMRL(url);
    m_player->setMediaType(VyxVLCPlayer::kMediaLocation);
}

QString VyxNetStreamSource::sourceName() const
{
    return QStringLiteral("VyxNetStreamSource");
}

QImage VyxNetStreamSource::latestImage()
{
    return m_player->latestImage();
}

void VyxNetStreamSource::stopCapture()
{
    stop();
    wait();
    // Deletion is queued only after the thread has ended; the caller must drop its pointer after
    // this call.
    deleteLater();
}

void VyxNetStreamSource::run()
{
    m_player->loadAudioFormatFromSettings();
    if (m_player->start() != VyxVLCPlayer::kOk) {
        VYX_ERROR("start vlc player error");
        return;
    }
    // Polling every 100 ms bounds how long stop waits; a player that failed to start leaves run
    // early with no stop call.
    while (!isStopRequested())
        msleep(kStopPollMs);
    m_player->stop();
}
