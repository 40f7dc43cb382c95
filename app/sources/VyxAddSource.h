#pragma once

#include <QCoreApplication>
#include <QImageReader>
#include <QString>

class DesktopGrabber;
class QWidget;
class VyxCameraSource;
class VyxFileSource;
class VyxImageProcess;
class VyxNetStreamSource;
class VyxPictureSource;
class VyxWindowsCaptureSource;

// What the main window's add-source buttons do before the new source is handed to
// the shown scene's editor: ask the user (dialog or file chooser), create the source
// and start it when it has a thread. Each function returns null when nothing is to
// be added (cancelled, no camera listed, empty address after its message box).
// Typical slot:
//   if (VyxCameraSource *camera = VyxAddSource::askCamera(this))
//       editor->addSource(camera, 0, 0, kDefaultWidth, kDefaultHeight);
class VyxAddSource
{
    Q_DECLARE_TR_FUNCTIONS(VyxAddSource)

public:
    // Where a new source lands in the editor: its top-left corner at 640 x 480.
    static const int kDefaultX = 0;
    static const int kDefaultY = 0;
    static const int kDefaultWidth = 640;
    static const int kDefaultHeight = 480;

    // From the "encoder" "fps" setting: 1000 / fps, 40 ms below 1 fps.
    static int frameIntervalMs();
    // Cameras are polled 1.5 times as often as frames are composed.
    static int cameraIntervalMs();

    // The camera dialog over the window; a started camera source with the window as
    // parent. With no camera on the machine a message says so and nothing is added.
    static VyxCameraSource *askCamera(QWidget *window);
    // The file chooser for a picture; a loaded picture source without parent.
    // A file that gives no picture is reported at once in a message box naming the
    // file and the cause, and null is returned: nothing is added.
    // The chosen path goes to chosenPath when one is given.
    static VyxPictureSource *askPicture(QWidget *window, QString *chosenPath = nullptr);
    // The file chooser for a video or audio file; a started file source without parent.
    // The chosen path goes to chosenPath when one is given.
    static VyxFileSource *askMediaFile(QWidget *window, QString *chosenPath = nullptr);
    // The address dialog; a started network-stream source over the trimmed address.
    // An empty or blank address shows "url can not be empty." and gives null.
    // The trimmed address goes to chosenAddress when one is given.
    static VyxNetStreamSource *askNetworkStream(QWidget *window, QString *chosenAddress = nullptr);

    // A screen-area source (window as parent, not started: the frame's start button
    // starts it) with the frame that marks its area, hidden. The source knows the
    // editor so the frame can remove it from there; the caller adds it to the editor,
    // connects the frame's destroyed() and shows the frame.
    struct ScreenArea
    {
        VyxWindowsCaptureSource *source = nullptr;
        DesktopGrabber *frame = nullptr;
    };
    static ScreenArea createScreenArea(QWidget *window, VyxImageProcess *editor);

private:
    static QString pictureErrorText(QImageReader::ImageReaderError error);
};
