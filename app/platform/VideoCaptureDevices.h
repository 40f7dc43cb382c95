#pragma once

#include <QList>
#include <QString>

#include <functional>

// The cameras the add-camera dialog offers: the system's video capture devices, in
// the order of their device numbers.
struct VideoCaptureDevice
{
    QString description;  // what the driver calls the camera
    QString deviceName;   // its device node, "/dev/videoN"
};

QList<VideoCaptureDevice> listVideoCaptureDevices();

// Replaces the listing (a test's fixture stands for cameras the machine lacks); an
// empty function restores the system's.
using VideoCaptureDeviceLister = std::function<QList<VideoCaptureDevice>()>;
void setVideoCaptureDeviceLister(VideoCaptureDeviceLister lister);
