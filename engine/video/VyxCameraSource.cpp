#include "VyxCameraSource.h"

#include "VyxCameraFrameReader.h"
#include "VyxImageProcessThread.h"
#include "VyxLog.h"
#include "VyxOpenCvCameraReader.h"
#include "VyxStreamClock.h"

#include <QElapsedTimer>
#include <QMutexLocker>

#include <opencv2/imgproc.hpp>

#include <cstring>

VyxCameraSource::VyxCameraSource(QObject *parent)
    : VyxThread(parent)
{
    setObjectName(QStringLiteral("VyxCameraSource"));
}

VyxCameraSource::~VyxCameraSource()
{
    stop();
    wait();
}

QImage VyxCameraSource::latestImage()
{
    QMutexLocker locker(&m_imageLock);
    return m_latestImage.rgbSwapped();
}

void VyxCameraSource::stopCapture()
{
    stop();
    wait();
    deleteLater();
}

void VyxCameraSource::setCaptureInterval(int milliseconds)
{
    m_captureIntervalMs = milliseconds;
}

void VyxCameraSource::setCamera(int index, const QString &name)
{
    m_cameraIndex = index;
    m_cameraName = name;
}

void VyxCameraSource::setFrameReader(VyxCameraFrameReader *reader)
{
    m_reader.reset(reader);
}

QImage VyxCameraSource::imageFromFrame(const cv::Mat &frame)
{
    if (frame.empty() || frame.depth() != CV_8U || frame.dims != 2)
        return QImage();
    cv::Mat bgr;
    try {
        switch (frame.channels()) {
        case 3: bgr = frame; break;
        case 1: cv::cvtColor(frame, bgr, cv::COLOR_GRAY2BGR); break;
        case 4: cv::cvtColor(frame, bgr, cv::COLOR_BGRA2BGR); break;
        default: return QImage();
        }
    } catch (const cv::Exception &e) {
        VYX_WARN("camera frame conversion failed: %s", e.what());
        return QImage();
    }
    QImage image(bgr.cols, bgr.rows, QImage::Format_RGB888);
    if (image.isNull())
        return QImage();
    const size_t rowBytes = size_t(bgr.cols) * 3;
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(image.scanLine(y), bgr.ptr(y), rowBytes);
    return image;
}

void VyxCameraSource::run()
{
    if (!m_reader)
        m_reader.reset(new VyxOpenCvCameraReader);
    if (!m_reader->open(m_cameraIndex)) {
        VYX_ERROR("open camera failed.");
        return;
    }
    VYX_TRACE("open camera %d success, name = %s", m_cameraIndex, m_cameraName.toUtf8().constData());
    cv::Mat frame;
    while (!isStopRequested()) {
        QElapsedTimer clock;
        clock.start();
        if (m_reader->read(frame)) {
            const int64_t readUs = steadyNowUs();  // the frame has just been taken
            QImage image = imageFromFrame(frame);
            if (!image.isNull()) {
                VyxImageProcessThread::stampCaptureTime(image, readUs);
                QMutexLocker locker(&m_imageLock);
                m_latestImage = image;
            }
        }
        // Also after a failed read: a camera that keeps failing must not spin a core.
        sleepRestOfPeriod(clock.elapsed());
    }
    m_reader->release();
    VYX_TRACE("VyxCameraCapture exit normally.");
}

void VyxCameraSource::sleepRestOfPeriod(qint64 elapsedMs)
{
    const qint64 restMs = m_captureIntervalMs.load() - elapsedMs;
    if (restMs > 0)
        msleep(static_cast<unsigned long>(restMs));
}
