// Prints the cost of the RGB to I420 conversion that the encoder thread runs on
// every composed 1280x720 frame (OpenCV, padded RGB rows in, packed I420 out).
// The frames cycle through a working set far larger than any CPU cache, as in the
// product, where every frame is a fresh copy of the composed picture.

#include "VyxEncoderThread.h"
#include "VyxImage.h"

#include <QElapsedTimer>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {
const int kWidth = 1280;
const int kHeight = 720;
// 64 frames of 2.7 MB: about 177 MB, well beyond the last-level cache.
const int kWorkingSetFrames = 64;
const int kWarmUpConversions = 30;
const int kMeasuredConversions = 900;  // 30 s of frames at 30 fps

double cpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::unique_ptr<VyxImage> makeFrame(int seed)
{
    std::unique_ptr<VyxImage> frame(new VyxImage);
    const int stride = VyxImage::paddedStride(kWidth, 3);
    frame->allocate(stride * kHeight);
    frame->width = kWidth;
    frame->height = kHeight;
    uint32_t state = uint32_t(seed) * 2654435761u + 1u;
    for (int i = 0; i < frame->dataSize; ++i) {
        state = state * 1664525u + 1013904223u;
        frame->data[i] = uint8_t(state >> 24);
    }
    return frame;
}

void measure(const std::vector<std::unique_ptr<VyxImage>> &frames, const char *label)
{
    cv::Mat i420;
    for (int i = 0; i < kWarmUpConversions; ++i)
        VyxEncoderThread::toI420(*frames[size_t(i % kWorkingSetFrames)], i420);

    std::vector<double> wallMs;
    wallMs.reserve(kMeasuredConversions);
    const double cpuStart = cpuSeconds();
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < kMeasuredConversions; ++i) {
        QElapsedTimer one;
        one.start();
        VyxEncoderThread::toI420(*frames[size_t(i % kWorkingSetFrames)], i420);
        wallMs.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    const double totalMs = double(total.nsecsElapsed()) / 1e6;
    const double cpuMs = (cpuSeconds() - cpuStart) * 1000.0;
    std::sort(wallMs.begin(), wallMs.end());
    std::printf("  %s: wall per frame mean %.3f ms, median %.3f ms, p95 %.3f ms; CPU per frame %.3f ms"
                " (%.1f %% of one core at 30 fps)\n",
                label, totalMs / kMeasuredConversions, wallMs[wallMs.size() / 2],
                wallMs[wallMs.size() * 95 / 100], cpuMs / kMeasuredConversions,
                cpuMs / kMeasuredConversions * 30.0 / 10.0);
}
}

int main()
{
    std::vector<std::unique_ptr<VyxImage>> frames;
    for (int i = 0; i < kWorkingSetFrames; ++i)
        frames.push_back(makeFrame(i));
    std::printf("RGB to I420, %dx%d, working set %d frames (%.0f MB), %d conversions each\n", kWidth,
                kHeight, kWorkingSetFrames, double(kWorkingSetFrames) * frames[0]->dataSize / 1e6,
                kMeasuredConversions);
    measure(frames, "OpenCV default threads (as the product runs)");
    cv::setNumThreads(1);
    measure(frames, "one OpenCV thread");
    return 0;
}
