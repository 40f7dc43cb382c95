#include "LinuxLargeBuffers.h"

#include <malloc.h>

#include <mutex>

namespace {
// Buffers from this size on are mapped on their own: above every small allocation
// (strings, packets, audio frames), below the smallest frame (a 640x480 I420
// picture is 450 KB).
const int kMapThresholdBytes = 256 * 1024;
}

void mapLargeBuffersSeparately()
{
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes); });
}
