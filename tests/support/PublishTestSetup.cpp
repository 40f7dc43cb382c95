/*
 * Static helpers that write the encoder, audio and recording options into the MOption singleton,
 * and prepare or clear the queue and header-store singletons. A test calls begin() before the
 * publishing thread starts and end() after it has stopped.
 */
#include "PublishTestSetup.h"

#include "MOption.h"
#include "VyxAVQueue.h"
#include "VyxStreamHeaders.h"

#include <QSize>

void PublishTestSetup::useFixtureSettings()
{
    MOption *options = MOption::instance();
    options->setOption(QSize(320, 240), QStringLiteral("res"), QStringLiteral("encoder"));
    options->setOption(25, QStringLiteral("fps"), QStringLiteral("encoder"));
    options->setOption(800, QStringLiteral("bitrate"), QStringLiteral("encoder"));
    options->setOption(96, QStringLiteral("bitrate"), QStringLiteral("audio"));
    options->setOption(44100, QStringLiteral("sample_rate"), QStringLiteral("audio"));
    options->setOption(QStringLiteral("Stereo"), QStringLiteral("channels"), QStringLiteral("audio"));
}

void PublishTestSetup::setRecording(bool enabled, const QString &folder)
{
    // The flag is stored as the text "true" or "false", not as a bool.
    MOption::instance()->setOption(enabled ? "true" : "false", QStringLiteral("save_enabled"), QStringLiteral("Video_Save"));
    MOption::instance()->setOption(folder, QStringLiteral("save_path"), QStringLiteral("Video_Save"));
}

void PublishTestSetup::begin(const FlvFixture::Media &media)
{
    // Called only so that the queue singleton exists before publishing starts; end() destroys it
    // again.
    VyxAVQueue::instance();
    // The store receives copies, so it is independent of the fixture's own packets.
    VyxStreamHeaders::instance()->setVideoSh(FlvFixture::copyPacket(media.videoSh));
    VyxStreamHeaders::instance()->setAudioSh(FlvFixture::copyPacket(media.audioSh));
}

void PublishTestSetup::end()
{
    // The queue is destroyed first, then the header store is emptied.
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();
}
