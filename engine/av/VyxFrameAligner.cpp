#include "VyxFrameAligner.h"

#include "VyxFramePacer.h"

#include <cmath>

namespace {
// Pictures whose own delays lie this close are shown at the same point of the
// interval (their display times jitter by about a millisecond).
const double kAgreeUs = 3000.0;
// This many pictures in a row must agree before the delay moves to them.
const int kAgreeingPictures = 8;
// The delay moves only when they agree on a point this far from it: every move
// shifts the sound, so small differences are left alone.
const double kMoveUs = 2000.0;

// a - b wrapped into one interval around 0.
double wrappedDifference(double a, double b, double intervalUs)
{
    return std::remainder(a - b, intervalUs);
}
}

int64_t VyxFrameAligner::pictureShown(int64_t shownUs, int64_t originUs, double intervalUs)
{
    if (intervalUs <= 0.0) {
        *this = VyxFrameAligner();
        return 0;
    }
    const double ownUs = double(VyxFramePacer::nextOnGrid(originUs, intervalUs, shownUs) - shownUs);
    if (m_runLength > 0 && std::fabs(wrappedDifference(ownUs, m_runFirstUs, intervalUs)) <= kAgreeUs) {
        m_runSumUs += wrappedDifference(ownUs, m_runFirstUs, intervalUs);
        ++m_runLength;
    } else {
        m_runFirstUs = ownUs;
        m_runSumUs = 0.0;
        m_runLength = 1;
    }
    if (m_runLength >= kAgreeingPictures) {
        double agreedUs = std::fmod(m_runFirstUs + m_runSumUs / m_runLength, intervalUs);
        if (agreedUs < 0.0)
            agreedUs += intervalUs;
        if (std::fabs(wrappedDifference(agreedUs, double(m_delayUs), intervalUs)) > kMoveUs)
            m_delayUs = int64_t(std::llround(agreedUs));
    }
    return m_delayUs;
}
