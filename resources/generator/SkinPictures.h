#pragma once

#include <QString>

// Paints the skin changer's pictures: the four recommended backgrounds into
// theme/saved/recommand (next to THEME_DIR, the default theme folder) and the
// thumbnails' add, empty-place and delete pictures into IMAGES_DIR.
bool saveSkinPictures(const QString &themeDir, const QString &imagesDir);
