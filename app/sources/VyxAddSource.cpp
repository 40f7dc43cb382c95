// What the add-source buttons do before the new source reaches the shown scene's editor.
#include "VyxAddSource.h"

#include "DesktopGrabber.h"
#include "FileChooser.h"
#include "KytMessageBox.h"
#include "LinuxCameraDevice.h"
#include "MOption.h"
#include "VyxCameraSelectorDialog.h"
#include "VyxCameraSource.h"
#include "VyxFileSource.h"
#include "VyxLog.h"
#include "VyxMediaSelectorDialog.h"
#include "VyxNetStreamSource.h"
#include "VyxPictureSource.h"
#include "VyxTimestampBulider.h"
#include "VideoCaptureDevices.h"
#include "VyxWindowsCaptureSource.h"
#include "WindowPlacement.h"

#include <QFileInfo>

namespace {
// Cameras deliver at their own pace; polling faster than the frame rate keeps the
// newest picture at most two thirds of a frame old.
const double kCameraPollingFactor = 1.5;
}

int VyxAddSource::frameIntervalMs()
{
    const int fps = MOption::instance()->getOption(QStringLiteral("fps"), QStringLiteral("encoder")).toInt();
    return int(VyxTimestampBulider::videoIntervalForFps(fps));
}

int VyxAddSource::cameraIntervalMs()
{
    return int(frameIntervalMs() / kCameraPollingFactor);
}

VyxCameraSource *VyxAddSource::askCamera(QWidget *window)
{
    // With no camera there is nothing to choose: say so rather than offer an empty
    // list whose OK would add an invisible camera.
    if (listVideoCaptureDevices().isEmpty()) {
        KytMessageBox::information(nullptr, tr("add camera"), tr("No camera was found on this computer."),
                                   QMessageBox::Ok);
        return nullptr;
    }
    VyxCameraSelectorDialog dialog;
    WindowPlacement::centreOver(&dialog, window);
    if (dialog.exec() != QDialog::Accepted || dialog.cameraIndex() < 0)
        return nullptr;
    auto *camera = new VyxCameraSource(window);
    camera->setCamera(cameraIndexForDevice(dialog.cameraIndex(), dialog.deviceName()), dialog.deviceName());
    camera->setCaptureInterval(cameraIntervalMs());
    camera->startThread();
    return camera;
}

VyxPictureSource *VyxAddSource::askPicture(QWidget *window, QString *chosenPath)
{
    const QString path = chooseExistingFile(window, tr("please select a picture"),
                                            tr("Images (*.png *.bmp *.jpg *.gif)"));
    if (path.isEmpty())
        return nullptr;
    if (chosenPath != nullptr)
        *chosenPath = path;
    auto *picture = new VyxPictureSource(path);
    if (picture->isLoaded())
        return picture;
    VYX_WARN("the picture %s cannot be read: %s", qPrintable(path), qPrintable(picture->loadErrorText()));
    const QString cause = pictureErrorText(picture->loadError());
    delete picture;
    // The file's name on a line of its own: a long name does not break the sentence.
    KytMessageBox::critical(nullptr, tr("add picture"),
                            tr("%1\nThis picture cannot be added: %2.").arg(QFileInfo(path).fileName(), cause),
                            QMessageBox::Ok);
    return nullptr;
}

// The image library's reasons, as the lecturer can act on them: another file, or
// the same picture saved again.
QString VyxAddSource::pictureErrorText(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError:
        return tr("the file cannot be opened");
    case QImageReader::UnsupportedFormatError:
        return tr("the file is not a PNG, BMP, JPEG or GIF picture");
    case QImageReader::InvalidDataError:
        return tr("the file is damaged or incomplete");
    case QImageReader::DeviceError:
    case QImageReader::UnknownError:
        break;
    }
    return tr("the file cannot be read");
}

VyxFileSource *VyxAddSource::askMediaFile(QWidget *window, QString *chosenPath)
{
    const QString path = chooseExistingFile(
        window, tr("please select a video file"),
        tr("Videos (*.flv *.rmvb *.mp4 *.mkv *.avi *.wmv);;Audios (*.ape *.mp3 *.aac *.wma)"));
    if (path.isEmpty())
        return nullptr;
    if (chosenPath != nullptr)
        *chosenPath = path;
    auto *file = new VyxFileSource;
    file->setMedia(path);
    file->startThread();
    return file;
}

VyxNetStreamSource *VyxAddSource::askNetworkStream(QWidget *window, QString *chosenAddress)
{
    VyxMediaSelectorDialog dialog;
    WindowPlacement::centreOver(&dialog, window);
    if (dialog.exec() == QDialog::Rejected)
        return nullptr;
    const QString address = dialog.url().trimmed();
    if (address.isEmpty()) {
        KytMessageBox::critical(nullptr, QString(), tr("url can not be empty."), QMessageBox::Ok);
        return nullptr;
    }
    if (chosenAddress != nullptr)
        *chosenAddress = address;
    auto *stream = new VyxNetStreamSource;
    stream->setUrl(address);
    stream->startThread();
    return stream;
}

VyxAddSource::ScreenArea VyxAddSource::createScreenArea(QWidget *window, VyxImageProcess *editor)
{
    ScreenArea area;
    area.frame = new DesktopGrabber;
    area.source = new VyxWindowsCaptureSource(window);
    area.source->setCaptureInterval(frameIntervalMs());
    area.source->setImageProcess(editor);
    area.frame->setSource(area.source);
    return area;
}
