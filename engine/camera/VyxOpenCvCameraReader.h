#pragma once

#include "VyxCameraFrameReader.h"

#include <opencv2/videoio.hpp>

// Camera frames through OpenCV's camera capture (V4L2 devices on Linux). Lives in
// the camera module, which the program loads only when a camera is opened: OpenCV's
// capture library brings its image codecs, GStreamer and FFmpeg with it, some fifty
// megabytes that a lecture without a camera never needs.
class VyxOpenCvCameraReader : public VyxCameraFrameReader
{
public:
    bool open(int cameraIndex) override;
    bool read(cv::Mat &frame) override;
    void release() override;
    QString failure() const override { return m_failure; }

private:
    cv::VideoCapture m_capture;
    QString m_failure;
};
