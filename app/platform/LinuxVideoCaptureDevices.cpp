// The cameras of a Linux machine: the V4L2 device nodes that capture video. Asked
// directly, so the list does not depend on Qt Multimedia's back-end plugins; nodes
// that only carry metadata (many webcams have one) are left out.
#include "VideoCaptureDevices.h"

#include <QDir>
#include <QRegularExpression>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace {

VideoCaptureDeviceLister &replacement()
{
    static VideoCaptureDeviceLister lister;
    return lister;
}

// The capabilities of the opened node itself when the driver reports them per
// node, else those of the whole device.
quint32 nodeCapabilities(const v4l2_capability &caps)
{
    return (caps.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? caps.device_caps : caps.capabilities;
}

bool describeCaptureDevice(const QString &node, VideoCaptureDevice *device)
{
    const int fd = ::open(node.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    v4l2_capability caps{};
    const bool queried = ::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
    ::close(fd);
    if (!queried || (nodeCapabilities(caps) & V4L2_CAP_VIDEO_CAPTURE) == 0)
        return false;
    device->description = QString::fromUtf8(reinterpret_cast<const char *>(caps.card)).trimmed();
    if (device->description.isEmpty())
        device->description = node;
    device->deviceName = node;
    return true;
}

QList<VideoCaptureDevice> systemDevices()
{
    static const QRegularExpression videoNode(QStringLiteral("^video(\\d+)$"));
    QList<int> numbers;
    for (const QString &name : QDir(QStringLiteral("/dev")).entryList(QDir::System | QDir::Files)) {
        const QRegularExpressionMatch match = videoNode.match(name);
        if (match.hasMatch())
            numbers.append(match.captured(1).toInt());
    }
    std::sort(numbers.begin(), numbers.end());
    QList<VideoCaptureDevice> devices;
    for (int number : numbers) {
        VideoCaptureDevice device;
        if (describeCaptureDevice(QStringLiteral("/dev/video%1").arg(number), &device))
            devices.append(device);
    }
    return devices;
}

}  // namespace

QList<VideoCaptureDevice> listVideoCaptureDevices()
{
    if (replacement())
        return replacement()();
    return systemDevices();
}

void setVideoCaptureDeviceLister(VideoCaptureDeviceLister lister)
{
    replacement() = std::move(lister);
}
