#include "VyxOpenCvCameraReader.h"

// No log here: the module has no log of its own, so the camera source logs
// failure() for it.

bool VyxOpenCvCameraReader::open(int cameraIndex)
{
    try {
        m_failure.clear();
        return m_capture.open(cameraIndex);
    } catch (const cv::Exception &e) {
        m_failure = QStringLiteral("OpenCV refused camera %1: %2").arg(cameraIndex).arg(QString::fromUtf8(e.what()));
        return false;
    }
}

bool VyxOpenCvCameraReader::read(cv::Mat &frame)
{
    try {
        m_failure.clear();
        return m_capture.read(frame) && !frame.empty();
    } catch (const cv::Exception &e) {
        m_failure = QStringLiteral("OpenCV camera read failed: %1").arg(QString::fromUtf8(e.what()));
        return false;
    }
}

void VyxOpenCvCameraReader::release()
{
    m_capture.release();
}
