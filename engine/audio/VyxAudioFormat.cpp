/*
 * Maps the channels setting text to a count; only exactly "Mono" gives 1.
 */
#include "VyxAudioFormat.h"

int VyxAudioFormat::channelsFromSetting(const QString &channelsText)
{
    return channelsText == QLatin1String("Mono") ? 1 : 2;
}
