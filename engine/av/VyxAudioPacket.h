/*
 * An audio packet: a VyxAVPacket whose tag type is always 8.
 */
#pragma once

#include "VyxAVPacket.h"

class VyxAudioPacket : public VyxAVPacket
{
public:
    VyxAudioPacket() : VyxAVPacket(kTypeAudio) {}
};
