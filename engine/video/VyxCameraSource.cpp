/*
 * Reads a camera on its own thread. run opens the reader set by setFrameReader, or one made by the
 * camera module, then each period reads a frame, converts it to RGB32, stamps it with its read
 * time and stores it under m_imageLock. latestImage copies it out under the same lock. The
 * interval is atomic, so it may change while the loop runs.
 */
#include "VyxCameraSource.h"

#include "VyxCameraFrameReader.h"
#include "VyxCameraReaderModule.h"
#include "VyxImageProcessThread.h"
#include "VyxLog.h"
#include "VyxStreamClock.h"

#include <QElapsedTimer>
#include <QMutexLocker>

#include <opencv2/imgproc.hpp>


VyxCameraSource::VyxCameraSource(QObject *parent)
    : VyxThread(parent)
{
    setObjectName(QStringLiteral("VyxCameraSource"));
}

VyxCameraSource::~VyxCameraSource()
{
    // Stop and wait first, so that run never uses a reader already destroyed.
    stop();
    wait();
}

QImage VyxCameraSource::latestImage()
{
    QMutexLocker locker(&m_imageLock);
    return m_latestImage;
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
    if (frame.channels() != 1 && frame.channels() != 3 && frame.channels() != 4)
        return QImage();
    QImage image(frame.cols, frame.rows, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    // RGB32 is B, G, R, 255 in memory on little-endian machines: OpenCV's BGRA.
    cv::Mat target(frame.rows, frame.cols, CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
    // target wraps the image's own rows and stride, and already has the size and type cvtColor
    // produces, so each conversion writes straight into the image.
    try {
        if (frame.channels() == 3) {
            cv::cvtColor(frame, target, cv::COLOR_BGR2BGRA);
        } else if (frame.channels() == 1) {
            cv::cvtColor(frame, target, cv::COLOR_GRAY2BGRA);
        } else {
            // A camera's alpha means nothing, and RGB32 needs it opaque.
            cv::Mat bgr;
            // Four channels go through BGR so that the BGR2BGRA step writes alpha 255 over
            // whatever the camera sent.
            cv::cvtColor(frame, bgr, cv::COLOR_BGRA2BGR);
            cv::cvtColor(bgr, target, cv::COLOR_BGR2BGRA);
        }
    } catch (const cv::Exception &e) {
        VYX_WARN("camera frame conversion failed: %s", e.what());
        return QImage();
    }
    return image;
}

void VyxCameraSource::run()
{
    // Without an injected reader, one comes from the camera module. That module is loaded on the
    // first call. If it cannot be loaded, the thread ends at once.
    if (!m_reader) {
        QString why;
        m_reader.reset(VyxCameraReaderModule::makeReader(&why));
        if (!m_reader) {
            VYX_ERROR("camera support could not be loaded: %s", qPrintable(why));
            VYX_ERROR("open camera failed.");
            return;
        }
    }
    if (!m_reader->open(m_cameraIndex)) {
        if (!m_reader->failure().isEmpty())
            VYX_WARN("%s", qPrintable(m_reader->failure()));
        VYX_ERROR("open camera failed.");
        return;
    }
    VYX_TRACE("open camera %d success, name = %s", m_cameraIndex, m_cameraName.toUtf8().constData());
    cv::Mat frame;
    while (!isStopRequested()) {
        QElapsedTimer clock;
        clock.start();
        if (!m_reader->read(frame)) {
            if (!m_reader->failure().isEmpty())
                VYX_WARN("%s", qPrintable(m_reader->failure()));
        } else {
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
    // Example: with a 50 ms interval, a read and conversion taking 12 ms leave a 38 ms sleep. Work
    // of 60 ms gives no sleep, so the next read follows at once.
    const qint64 restMs = m_captureIntervalMs.load() - elapsedMs;
    if (restMs > 0)
        msleep(static_cast<unsigned long>(restMs));
}
