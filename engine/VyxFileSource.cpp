/*
 * Plays a local media file as a scene source through a shared VLC player. setMedia must run before
 * the thread starts, and the thread's run starts the player, idles until stop is requested, then
 * stops the player. Frames are read from the player on demand through latestImage.
 */
#include "VyxFileSource.h"

#include "VyxLog.h"
#include "VyxVLCPlayer.h"

namespace {
// How often the thread looks at its stop flag while the media plays.
const unsigned long kStopPollMs = 100;
}

VyxFileSource::VyxFileSource(QObject *parent)
    : VyxThread(parent)
    , m_player(QSharedPointer<VyxVLCPlayer>::create())
{
    setObjectName(QStringLiteral("VyxFileSource"));
}

VyxFileSource::~VyxFileSource()
{
    stop();
    wait();
}

void VyxFileSource::setMedia(const QString &path)
{
    m_player->setMRL(path);
    m_player->setMediaType(VyxVLCPlayer::kMediaFile);
}

QString VyxFileSource::sourceName() const
{
    return QStringLiteral("VyxFileSource");
}

QImage VyxFileSource::latestImage()
{
    return m_player->latestImage();
}

void VyxFileSource::stopCapture()
{
    stop();
    wait();
    // The object is deleted only after its thread has ended, so the deletion never races the run
    // loop.
    deleteLater();
}

void VyxFileSource::run()
{
    m_player->loadAudioFormatFromSettings();
    if (m_player->start() != VyxVLCPlayer::kOk) {
        VYX_ERROR("start vlc player error");
        return;
    }
    // Stop requests are seen within about 100 ms; if the player fails to start, the thread ends at
    // once without calling stop on it.
    while (!isStopRequested())
        msleep(kStopPollMs);
    m_player->stop();
    VYX_TRACE("VyxFileSource Thread exit normally.");
}
