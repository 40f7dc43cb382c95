/*
 * Starts with no media; setUrl hands the address to the player as a media location.
 */
#include "VyxNetStreamSource.h"

#include "VyxVLCPlayer.h"

VyxNetStreamSource::VyxNetStreamSource(QObject *parent)
    : VyxPlayerSource(QStringLiteral("VyxNetStreamSource"), QString(), parent)
{
}

void VyxNetStreamSource::setUrl(const QString &url)
{
    setPlayerMedia(url, VyxVLCPlayer::kMediaLocation);
}
