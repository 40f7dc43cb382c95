// Prints what x264's frame-rate denominator does to the stream's peaks: the same
// 1280x720 screen-like sequence at 25 fps and 800 kbit/s, encoded with the
// product's parameters once as opened (denominator 1) and once with the
// denominator 2 the encoder used before. Reports the largest frame and the busiest
// second (the most bytes in any 25 consecutive frames): what a slow uplink must
// carry at once.

#include "MOption.h"
#include "TestEnvironment.h"
#include "VyxAVQueue.h"
#include "VyxLog.h"
#include "VyxStreamHeaders.h"
#include "VyxX264Encoder.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QTemporaryDir>

#include <libyuv.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

namespace {
const int kWidth = 1280;
const int kHeight = 720;
const int kFps = 25;
const int kBitrateKbps = 800;
const int kKeyFrameSeconds = 2;
// 40 s: twenty key-frame intervals, enough for the rate control to settle.
const int kFrames = kFps * 40;

struct Peaks
{
    int largestFrameBytes = 0;
    int busiestSecondBits = 0;
    double averageKbps = 0.0;
};

// A desktop with a window whose text scrolls, a box that moves and a video in a
// corner: flat areas, sharp edges, steady motion and detail that never repeats.
QImage screenLikeFrame(int index)
{
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    frame.fill(QColor(40, 90, 140));
    QPainter painter(&frame);
    painter.fillRect(QRect(100, 80, 900, 560), Qt::white);
    painter.setPen(Qt::black);
    const int scroll = (index * 3) % 40;
    for (int line = 0; line < 26; ++line) {
        const int y = 100 + line * 20 - scroll;
        if (y > 90 && y < 630)
            painter.drawText(120, y, QStringLiteral("line %1: the quick brown fox jumps over the lazy dog %2")
                                         .arg(line + index / 13)
                                         .arg(index % 97));
    }
    painter.fillRect(QRect(200 + (index * 7) % 800, 650, 120, 50), QColor(220, 60, 30));
    painter.end();
    // A video playing in a corner of the screen: detail that changes every frame.
    uint32_t noise = 12345u + uint32_t(index) * 7919u;
    for (int y = 100; y < 340; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 1020; x < 1240; ++x) {
            noise = noise * 1664525u + 1013904223u;
            row[x] = qRgb(int(noise >> 24), int((noise >> 16) & 0xFF), int((noise >> 8) & 0xFF));
        }
    }
    return frame;
}

// annexBPath: when not empty, the stream is also written there as an H.264
// elementary stream (start codes, headers in front), for ffprobe.
Peaks encodeWith(const x264_param_t &opened, uint32_t fpsDen, const std::vector<std::vector<uint8_t>> &pictures,
                 const QString &annexBPath = QString())
{
    x264_param_t params = opened;
    params.i_fps_den = fpsDen;
    QFile annexB(annexBPath);
    if (!annexBPath.isEmpty()) {
        params.b_annexb = 1;
        params.b_repeat_headers = 1;
        if (!annexB.open(QIODevice::WriteOnly))
            return Peaks();
    }
    x264_t *encoder = x264_encoder_open(&params);
    Peaks peaks;
    if (encoder == nullptr)
        return peaks;
    std::deque<int> lastSecond;
    int lastSecondBytes = 0;
    long long totalBytes = 0;
    x264_picture_t input;
    x264_picture_t output;
    for (int i = 0; i < int(pictures.size()) + 1; ++i) {
        x264_nal_t *nals = nullptr;
        int nalCount = 0;
        int bytes = 0;
        if (i < int(pictures.size())) {
            x264_picture_init(&input);
            input.img.i_csp = X264_CSP_I420;
            input.img.i_plane = 3;
            uint8_t *data = const_cast<uint8_t *>(pictures[size_t(i)].data());
            input.img.plane[0] = data;
            input.img.i_stride[0] = kWidth;
            input.img.plane[1] = data + kWidth * kHeight;
            input.img.i_stride[1] = kWidth / 2;
            input.img.plane[2] = data + kWidth * kHeight * 5 / 4;
            input.img.i_stride[2] = kWidth / 2;
            input.i_pts = i + 1;
            bytes = x264_encoder_encode(encoder, &nals, &nalCount, &input, &output);
        } else {
            bytes = x264_encoder_encode(encoder, &nals, &nalCount, nullptr, &output);  // the held-back one
        }
        if (bytes <= 0)
            continue;
        if (annexB.isOpen())
            annexB.write(reinterpret_cast<const char *>(nals[0].p_payload), bytes);  // NAL units are contiguous
        totalBytes += bytes;
        peaks.largestFrameBytes = std::max(peaks.largestFrameBytes, bytes);
        lastSecond.push_back(bytes);
        lastSecondBytes += bytes;
        if (int(lastSecond.size()) > kFps) {
            lastSecondBytes -= lastSecond.front();
            lastSecond.pop_front();
        }
        peaks.busiestSecondBits = std::max(peaks.busiestSecondBits, lastSecondBytes * 8);
    }
    x264_encoder_close(encoder);
    peaks.averageKbps = double(totalBytes) * 8.0 / (double(pictures.size()) / kFps) / 1000.0;
    return peaks;
}
}  // namespace

int main(int argc, char **argv)
{
    // Text is drawn into the frames: that needs the GUI application, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    VyxLog::instance()->setLevel(VyxLog::Warn);
    MOption *options = MOption::instance();
    options->setOption(QSize(kWidth, kHeight), QStringLiteral("res"), QStringLiteral("encoder"));
    options->setOption(kFps, QStringLiteral("fps"), QStringLiteral("encoder"));
    options->setOption(kBitrateKbps, QStringLiteral("bitrate"), QStringLiteral("encoder"));
    options->setOption(kKeyFrameSeconds, QStringLiteral("KeyFrameInterval"), QStringLiteral("x264"));
    VyxX264Encoder product;
    if (product.init() != 0) {
        std::fprintf(stderr, "the product's encoder did not open\n");
        return 1;
    }

    std::vector<std::vector<uint8_t>> pictures(size_t(kFrames), std::vector<uint8_t>(size_t(kWidth * kHeight * 3 / 2)));
    for (int i = 0; i < kFrames; ++i) {
        const QImage frame = screenLikeFrame(i);
        uint8_t *y = pictures[size_t(i)].data();
        libyuv::ARGBToI420(frame.constBits(), frame.bytesPerLine(), y, kWidth, y + kWidth * kHeight, kWidth / 2,
                           y + kWidth * kHeight * 5 / 4, kWidth / 2, kWidth, kHeight);
    }

    std::printf("x264 at %dx%d, %d fps, %d kbit/s target, %d frames\n", kWidth, kHeight, kFps, kBitrateKbps, kFrames);
    for (uint32_t den : {2u, product.parameters()->i_fps_den}) {
        const Peaks peaks = encodeWith(*product.parameters(), den, pictures);
        std::printf("i_fps_den %u: largest frame %d bytes (%.1f KB), busiest second %d kbit/s, average %.0f kbit/s\n",
                    den, peaks.largestFrameBytes, peaks.largestFrameBytes / 1024.0, peaks.busiestSecondBits / 1000,
                    peaks.averageKbps);
    }
    // The frame rate the stream itself states (the SPS timing), as a player reads it.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("stream.h264"));
    encodeWith(*product.parameters(), product.parameters()->i_fps_den, pictures, path);
    const TestEnvironment::ProcessResult probe = TestEnvironment::run(
        TestEnvironment::findTool(QStringLiteral("ffprobe")),
        {"-v", "error", "-select_streams", "v", "-show_entries", "stream=r_frame_rate,avg_frame_rate", "-of",
         "compact=p=0", path});
    std::printf("the stream as encoded states: %s\n", probe.standardOutput.trimmed().constData());
    product.fini();
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();
    return 0;
}
