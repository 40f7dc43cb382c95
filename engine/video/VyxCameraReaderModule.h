#pragma once

#include <QString>

class VyxCameraFrameReader;

// Loads the camera module (OpenCV's camera capture) the first time a camera is
// opened, so that a program without a camera source never maps OpenCV's capture
// library and everything it depends on. The module stays loaded from then on.
class VyxCameraReaderModule
{
public:
    // The module's file name, next to the program.
    static QString fileName();
    // A new reader, the caller's; null with *why when the module cannot be loaded.
    static VyxCameraFrameReader *makeReader(QString *why);
};
