/*
 * A packet tagged kTypeVideo; the timestamp builder queues bare ones as placeholders.
 */
#pragma once

#include "VyxAVPacket.h"

class VyxVideoPacket : public VyxAVPacket
{
public:
    VyxVideoPacket() : VyxAVPacket(kTypeVideo) {}
};
