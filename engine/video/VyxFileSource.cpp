/*
 * A player source whose media is a local file: setMedia hands the path to the player as a file.
 */
#include "VyxFileSource.h"

#include "VyxVLCPlayer.h"

VyxFileSource::VyxFileSource(QObject *parent)
    : VyxPlayerSource(QStringLiteral("VyxFileSource"), QStringLiteral("VyxFileSource Thread exit normally."), parent)
{
}

void VyxFileSource::setMedia(const QString &path)
{
    setPlayerMedia(path, VyxVLCPlayer::kMediaFile);
}
