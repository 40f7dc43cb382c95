#pragma once

#include <QColor>
#include <QString>

// The theme keys the skin changer writes, and the folder of saved backgrounds.
// Every write goes through the settings store at once.
namespace SkinSettings {

// The group name as the skin changer passes it; the store matches it without
// regard to case, so "theme" and the table's "Theme" are one group.
extern const char kThemeGroup[];

// Rows of the settings store's default table, and its theme group.
const int kWindowBGPixmapIndex = 0;
const int kRecommandIndex = 4;
const int kWindowBGPixmapTypeIndex = 5;
const int kAverageColorIndex = 14;
const int kThemeGroupIndex = 1;

extern const char kBitmapType[];  // WindowBGPixmapType of a background picture
extern const char kColorType[];   // WindowBGPixmapType of a solid colour

// "theme/saved" below the program folder, where saved backgrounds live.
QString savedFolder();

// The average colour every tint of the stylesheet is taken from.
void writeAverageColor(const QColor &color);

// Removes a history file given as stored ("/theme/saved/x.png") or in full. The
// name always resolves below the program folder, never at the filesystem root.
void removeStoredFile(const QString &fileName);

}  // namespace SkinSettings
