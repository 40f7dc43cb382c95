#pragma once

#include "FlvFixture.h"

#include <QString>

// The media fixture a test case makes once: null, with *why, when ffmpeg cannot make
// or we cannot read it. The caller owns the media (deleteAll, then delete); the
// file lives in a folder removed when the process ends.
FlvFixture::Media *makeFixtureMedia(int seconds, QString *why);
