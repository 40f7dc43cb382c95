#pragma once

#include "VyxCameraFrameReader.h"

#include <opencv2/videoio.hpp>

// Camera frames through OpenCV's camera capture (V4L2 devices on Linux).
class VyxOpenCvCameraReader : public VyxCameraFrameReader
{
public:
    bool open(int cameraIndex) override;
    bool read(cv::Mat &frame) override;
    void release() override;

private:
    cv::VideoCapture m_capture;
};
