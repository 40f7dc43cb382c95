#include "VyxH264Level.h"

#include <cmath>
#include <cstdint>

namespace {
// Rows of the H.264 level limits table (Annex A, Table A-1) from level 3.0 up; the
// bit rates are the Main profile's (VCL factor 1000 bit/s, given in kbit/s).
struct LevelLimits
{
    int levelIdc;
    int64_t maxMacroblocksPerSecond;
    int64_t maxFrameMacroblocks;
    int64_t maxBitrateKbps;
    int64_t maxCpbKbit;
};

const LevelLimits kLevels[] = {
    {30, 40500, 1620, 10000, 10000},
    {31, 108000, 3600, 14000, 14000},
    {32, 216000, 5120, 20000, 20000},
    {40, 245760, 8192, 20000, 25000},
    {41, 245760, 8192, 50000, 62500},
    {42, 522240, 8704, 50000, 62500},
    {50, 589824, 22080, 135000, 135000},
    {51, 983040, 36864, 240000, 240000},
    {52, 2073600, 36864, 240000, 240000},
};

const int kMacroblockPixels = 16;

bool fits(const LevelLimits &level, int64_t widthMbs, int64_t heightMbs, int fps, int64_t rateKbps,
          int64_t bufferKbit)
{
    const int64_t frameMbs = widthMbs * heightMbs;
    // Neither side may exceed sqrt(8 * MaxFS) macroblocks.
    const int64_t maxSideMbs = int64_t(std::sqrt(double(level.maxFrameMacroblocks) * 8.0));
    return frameMbs <= level.maxFrameMacroblocks && widthMbs <= maxSideMbs && heightMbs <= maxSideMbs
        && frameMbs * fps <= level.maxMacroblocksPerSecond && rateKbps <= level.maxBitrateKbps
        && bufferKbit <= level.maxCpbKbit;
}
}

int h264LevelFor(int width, int height, int fps, int vbvMaxBitrateKbps, int vbvBufferKbit)
{
    const int64_t widthMbs = (int64_t(width) + kMacroblockPixels - 1) / kMacroblockPixels;
    const int64_t heightMbs = (int64_t(height) + kMacroblockPixels - 1) / kMacroblockPixels;
    for (const LevelLimits &level : kLevels) {
        if (fits(level, widthMbs, heightMbs, fps, vbvMaxBitrateKbps, vbvBufferKbit))
            return level.levelIdc;
    }
    return kLevels[sizeof(kLevels) / sizeof(kLevels[0]) - 1].levelIdc;
}
