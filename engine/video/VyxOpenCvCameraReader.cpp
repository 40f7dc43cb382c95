/*
 * Wraps OpenCV camera capture so thrown cv::Exceptions become a logged warning and false.
 */
#include "VyxOpenCvCameraReader.h"

#include "VyxLog.h"

bool VyxOpenCvCameraReader::open(int cameraIndex)
{
    try {
        return m_capture.open(cameraIndex);
    } catch (const cv::Exception &e) {
        VYX_WARN("OpenCV refused camera %d: %s", cameraIndex, e.what());
        return false;
    }
}

bool VyxOpenCvCameraReader::read(cv::Mat &frame)
{
    try {
        // A read that succeeds but yields an empty frame also counts as failure.
        return m_capture.read(frame) && !frame.empty();
    } catch (const cv::Exception &e) {
        VYX_WARN("OpenCV camera read failed: %s", e.what());
        return false;
    }
}

void VyxOpenCvCameraReader::release()
{
    m_capture.release();
}
