#pragma once

#include "FlvFixture.h"

#include <QString>

// The engine state a publishing test or benchmark sets around the publishing
// thread: the encoder settings the metadata is written from, the recording
// settings, and the queue and stored sequence headers a start of publishing leaves.
class PublishTestSetup
{
public:
    // The settings that describe FlvFixture::make's media: 320x240 at 25 frames a
    // second, 800 kbit/s; AAC at 96 kbit/s, 44100 Hz, stereo.
    static void useFixtureSettings();

    // "save_enabled" and "save_path" of "Video_Save".
    static void setRecording(bool enabled, const QString &folder);

    // A fresh queue and copies of the media's sequence headers in the header store.
    static void begin(const FlvFixture::Media &media);
    // Deletes the queue with what is left in it and empties the header store.
    static void end();
};
