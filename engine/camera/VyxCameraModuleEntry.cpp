// The camera module's one entry point, looked up by name when the module is loaded.

#include "VyxOpenCvCameraReader.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT VyxCameraFrameReader *ostroMakeCameraReader()
{
    return new VyxOpenCvCameraReader;
}
