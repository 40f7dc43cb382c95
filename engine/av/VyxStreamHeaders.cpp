/*
 * Keeps the process-wide pair of sequence headers, built at static initialisation and never freed;
 * each setter deletes the packet it replaces, and clear deletes both.
 */
#include "VyxStreamHeaders.h"

#include "VyxAVPacket.h"

namespace {
// Made during static initialisation, before any thread asks for it.
[[maybe_unused]] VyxStreamHeaders *const g_headers = VyxStreamHeaders::instance();
}

VyxStreamHeaders *VyxStreamHeaders::instance()
{
    static VyxStreamHeaders *const headers = new VyxStreamHeaders;
    return headers;
}

void VyxStreamHeaders::setVideoSh(VyxAVPacket *packet)
{
    // Setting the stored packet again must not free it.
    if (videoSh != packet)
        delete videoSh;
    videoSh = packet;
}

void VyxStreamHeaders::setAudioSh(VyxAVPacket *packet)
{
    if (audioSh != packet)
        delete audioSh;
    audioSh = packet;
}

void VyxStreamHeaders::clear()
{
    delete videoSh;
    delete audioSh;
    videoSh = nullptr;
    audioSh = nullptr;
}
