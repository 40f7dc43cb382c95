#include "VyxPlayerSource.h"

#include "VyxLog.h"
#include "VyxVLCPlayer.h"

namespace {
// How often the thread looks at its stop flag while the media plays.
const unsigned long kStopPollMs = 100;
}

VyxPlayerSource::VyxPlayerSource(const QString &name, const QString &exitTrace, QObject *parent)
    : VyxThread(parent)
    , m_name(name)
    , m_exitTrace(exitTrace)
    , m_player(QSharedPointer<VyxVLCPlayer>::create())
{
    setObjectName(name);
}

VyxPlayerSource::~VyxPlayerSource()
{
    stop();
    wait();
}

void VyxPlayerSource::setPlayerMedia(const QString &mrl, int mediaType)
{
    m_player->setMRL(mrl);
    m_player->setMediaType(mediaType);
}

QString VyxPlayerSource::sourceName() const
{
    return m_name;
}

QImage VyxPlayerSource::latestImage()
{
    return m_player->latestImage();
}

QImage VyxPlayerSource::imageAt(int64_t momentUs)
{
    return m_player->imageAt(momentUs);
}

VyxNoPictureCause VyxPlayerSource::noPictureCause() const
{
    return m_player->noPictureCause();
}

void VyxPlayerSource::stopCapture()
{
    stop();
    wait();
    deleteLater();
}

void VyxPlayerSource::run()
{
    m_player->loadAudioFormatFromSettings();
    if (m_player->start() != VyxVLCPlayer::kOk) {
        VYX_ERROR("start vlc player error");
        return;
    }
    while (!isStopRequested())
        msleep(kStopPollMs);
    m_player->stop();
    if (!m_exitTrace.isEmpty())
        VYX_TRACE("%s", qPrintable(m_exitTrace));
}
