#pragma once

#include "VyxSourceAbstract.h"
#include "VyxThread.h"

#include <QImage>
#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>

class VyxCameraFrameReader;
namespace cv { class Mat; }

// A camera, read on its own thread every capture period. Each frame is converted
// once, on that thread, to the 32-bit image compositions draw without further
// conversion; latestImage() hands it out shared.
class VyxCameraSource : public VyxThread, public VyxSourceAbstract
{
    Q_OBJECT

public:
    explicit VyxCameraSource(QObject *parent = nullptr);
    ~VyxCameraSource() override;

    QString sourceName() const override { return QStringLiteral("VyxCameraSource"); }
    QImage latestImage() override;
    // Stops the thread, waits for it and deletes the object later on the thread it
    // belongs to (the GUI thread). The caller must not use the source afterwards.
    void stopCapture() override;
    void setCaptureInterval(int milliseconds) override;

    // The OpenCV camera index and the name shown in the log; before the thread starts.
    void setCamera(int index, const QString &name);
    // Where frames come from; the source takes ownership. Before the thread starts;
    // without one, the thread reads the camera through OpenCV.
    void setFrameReader(VyxCameraFrameReader *reader);

    // The frame (BGR, grey or BGRA) as an RGB32 image, converted in one pass row by
    // row with the frame's own row stride. A null image for a frame it cannot take.
    static QImage imageFromFrame(const cv::Mat &frame);

protected:
    void run() override;

private:
    void sleepRestOfPeriod(qint64 elapsedMs);

    std::atomic<int> m_captureIntervalMs{50};
    int m_cameraIndex = -1;
    QString m_cameraName;
    std::unique_ptr<VyxCameraFrameReader> m_reader;

    // m_imageLock guards m_latestImage; held only for an assignment or a copy.
    QMutex m_imageLock;
    QImage m_latestImage;
};
