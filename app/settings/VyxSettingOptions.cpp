// The settings page's option lists and the audio bitrates each channel count and sample rate allow.
#include "VyxSettingOptions.h"

namespace VyxSettingOptions {

// Built anew on each call; the display text stays as written, whatever language is active.
QVector<LanguageItem> languages()
{
    return {
        {QStringLiteral("English"), QStringLiteral("en.qm")},
        {QStringLiteral("简体中文"), QStringLiteral("zh.qm")},
        {QStringLiteral("繁体中文"), QStringLiteral("tw.qm")},
    };
}

// Each table ends with nullptr so a reader can walk it without a count.
const char *const kAudioFormats[] = {"AAC", "MP3", nullptr};
const char *const kAudioChannels[] = {"Stereo", "Mono", nullptr};
const char *const kAudioSampleRates[] = {"44100", "22050", "11025", nullptr};
const char *const kBitrateModes[] = {"CBR", "VBR", nullptr};
const char *const kKeyFrameIntervals[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", nullptr};
const char kDefaultEntry[] = "Default";

namespace {

// One lookup row; in every row below, preselected is one of items.
struct BitrateRow
{
    const char *channels;
    const char *sampleRate;
    QStringList items;
    const char *preselected;
};

// Tested in this order; the first matching pair wins.
const QVector<BitrateRow> &bitrateRows()
{
    // A function-local static, built once on the first call.
    static const QVector<BitrateRow> rows = {
        {"Mono", "44100", {"224", "192", "160", "128", "112", "96", "80", "64", "56"}, "56"},
        {"Mono", "22050", {"48", "40", "32"}, "48"},
        {"Mono", "11025", {"20", "18"}, "20"},
        {"Stereo", "44100", {"224", "192", "160", "128", "112", "96"}, "96"},
        {"Stereo", "22050", {"80", "64", "56", "48", "40"}, "80"},
        {"Stereo", "11025", {"32", "24", "20"}, "32"},
    };
    return rows;
}

}  // namespace

// Exact, case-sensitive match on both texts; on a miss, list is left untouched. For example,
// Stereo with 22050 yields 80 down to 40, with 80 preselected.
bool audioBitrateList(const QString &channels, const QString &sampleRate, AudioBitrateList *list)
{
    for (const BitrateRow &row : bitrateRows()) {
        if (channels == QLatin1String(row.channels) && sampleRate == QLatin1String(row.sampleRate)) {
            list->items = row.items;
            list->preselected = QLatin1String(row.preselected);
            return true;
        }
    }
    return false;
}

}  // namespace VyxSettingOptions
