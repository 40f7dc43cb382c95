/*
 * Maps a Linux camera device node to its OpenCV index and falls back to the list position.
 */
#include "LinuxCameraDevice.h"

#include <QRegularExpression>

int cameraIndexForDevice(int listIndex, const QString &deviceName)
{
    static const QRegularExpression videoNode(QStringLiteral("^/dev/video(\\d+)$"));
    const QRegularExpressionMatch match = videoNode.match(deviceName);
    if (!match.hasMatch())
        return listIndex;
    bool ok = false;
    // "/dev/video2" gives 2. A digit run too long for int makes toInt fail, so the list position
    // is kept.
    const int index = match.captured(1).toInt(&ok);
    return ok ? index : listIndex;
}
