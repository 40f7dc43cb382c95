#pragma once

#include <QString>

// The OpenCV camera index for a camera chosen from Qt's camera list. On Linux a
// camera's device name is its device node: "/dev/videoN" is OpenCV's index N, which
// differs from the position in the list whenever a device node is not a capture
// device (many webcams expose a second, metadata-only node). Other names keep the
// list position.
int cameraIndexForDevice(int listIndex, const QString &deviceName);
