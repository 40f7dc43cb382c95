#pragma once

#include <cstdint>

// Delays a media player's pictures and sound together by less than a frame, so
// that its pictures fall on the broadcast's frame moments. Unaligned, each
// picture of a clip played at the broadcast's frame rate goes out with the frame
// moment nearest to it: up to half a frame early or late against its sound, by a
// different amount on every run. Aligned, the clip reaches the viewer with its
// sound exactly where the clip has it, a few milliseconds later than it played.
//
// The delay follows the pictures' own phase against the frame moments once
// enough pictures in a row agree on it; a clip at another frame rate never agrees
// and keeps the delay it has. Not locked: one thread feeds it (the player's
// display callback).
class VyxFrameAligner
{
public:
    // A picture was shown at the steady time shownUs; the broadcast's frame moments
    // are originUs + k * intervalUs (intervalUs 0 or less: no broadcast runs, no
    // delay). Returns the delay (µs, 0 to one interval) for this picture.
    int64_t pictureShown(int64_t shownUs, int64_t originUs, double intervalUs);
    int64_t delayUs() const { return m_delayUs; }

private:
    int64_t m_delayUs = 0;
    // The delay the last pictures agree on: the first of the run, and how far the
    // others are from it in total, so the mean is taken without wrapping.
    double m_runFirstUs = 0.0;
    double m_runSumUs = 0.0;
    int m_runLength = 0;
};
