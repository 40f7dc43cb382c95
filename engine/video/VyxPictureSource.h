#pragma once

#include "VyxSourceAbstract.h"

#include <QImage>
#include <QMutex>
#include <QObject>

class QMovie;

// A scene source showing a picture file: a still image, or for a file ending in
// ".gif" or ".GIF" an animation played by a QMovie on the GUI thread.
class VyxPictureSource : public QObject, public VyxSourceAbstract
{
    Q_OBJECT

public:
    explicit VyxPictureSource(const QString &fileName);

    QString sourceName() const override;
    QImage latestImage() override;
    // Removal from a scene: the animation stops at once and the source is deleted
    // later on the GUI thread. The caller must not use the source afterwards.
    void stopCapture() override;
    void setCaptureInterval(int milliseconds) override;

public slots:
    void onFrameChanged(int frameNumber);

private:
    static bool isAnimation(const QString &fileName);
    void startMovie(const QString &fileName);
    void loadStill(const QString &fileName);

    // m_imageLock guards m_latestImage: written on the GUI thread, read by the
    // composition thread.
    QMutex m_imageLock;
    QImage m_latestImage;
    QMovie *m_movie = nullptr;  // child of this source; null for a still picture
};
