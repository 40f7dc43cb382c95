#pragma once

#include <QString>

#include <opencv2/core.hpp>

// Where a camera source's frames come from. The real one is OpenCV's camera
// capture; tests put their own in its place, since build machines have no camera.
// Used only on the camera source's thread, from open to release.
class VyxCameraFrameReader
{
public:
    virtual ~VyxCameraFrameReader() = default;

    virtual bool open(int cameraIndex) = 0;
    // One frame; false when none came back.
    virtual bool read(cv::Mat &frame) = 0;
    virtual void release() = 0;
    // Why the last open or read failed, when the reader knows; for the log.
    virtual QString failure() const { return QString(); }
};
