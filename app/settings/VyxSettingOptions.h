#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The option lists of the settings page that its code fills, and the audio
// bitrate lists chosen by the channels and the sample rate. Settings are stored
// as the item texts, so a reader compares with exactly these texts.
namespace VyxSettingOptions {

struct LanguageItem
{
    QString text;      // shown as it is, never translated
    QString fileName;  // the translation file the `language` `qm` setting names
};
QVector<LanguageItem> languages();

// The tables below end with a null entry, as addComboItems expects.
extern const char *const kAudioFormats[];
extern const char *const kAudioChannels[];
extern const char *const kAudioSampleRates[];
extern const char *const kBitrateModes[];
extern const char *const kKeyFrameIntervals[];

// The H.264 library's tunes and profiles come after this entry in their lists.
extern const char kDefaultEntry[];

struct AudioBitrateList
{
    QStringList items;     // kbit/s, as shown and stored
    QString preselected;
};
// The list for the channels and sample rate texts, compared with case; false
// for any other pair (an empty text while a list is still being filled).
bool audioBitrateList(const QString &channels, const QString &sampleRate, AudioBitrateList *list);

}  // namespace VyxSettingOptions
