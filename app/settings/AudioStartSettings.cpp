// The audio start's reading of setting.ini, shared by publishing and its tests.
#include "AudioStartSettings.h"

#include "MOption.h"

namespace {

const int kBitsPerKilobit = 1000;

QVariant audioSetting(const char *key)
{
    return MOption::instance()->getOption(QLatin1String(key), QStringLiteral("audio"));
}

// "Mono" and "Stereo" as the settings page stores them; 0 for anything else.
int channelCount(const QString &setting)
{
    if (setting == QLatin1String("Mono"))
        return 1;
    if (setting == QLatin1String("Stereo"))
        return 2;
    return 0;
}

}  // namespace

AudioStartSettings AudioStartSettings::read()
{
    AudioStartSettings settings;
    settings.bitrate = audioSetting("bitrate").toInt() * kBitsPerKilobit;
    settings.sampleRate = audioSetting("sample_rate").toInt();
    settings.channels = channelCount(audioSetting("channels").toString());
    settings.deviceId = audioSetting("dev_id").toInt();
    return settings;
}
