/*
 * Makes and loads a fixture FLV in a process-wide temporary folder created on the first call; each
 * length gets its own file name.
 */
#include "FixtureMedia.h"

#include <QTemporaryDir>

FlvFixture::Media *makeFixtureMedia(int seconds, QString *why)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fixture-%1s.flv").arg(seconds));
    auto *media = new FlvFixture::Media;
    if (FlvFixture::make(path, seconds, why) && FlvFixture::load(path, media, why))
        return media;
    media->deleteAll();
    delete media;
    return nullptr;
}
