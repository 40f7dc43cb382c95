#pragma once

#include <QWidget>

class QComboBox;
class QPushButton;

// The camera dialog's form: the cameras the system lists, by description, each
// carrying its device name (on Linux its /dev/videoN node). Inside a QDialog its OK
// and Cancel buttons accept and reject that dialog.
class VyxCameraSelector : public QWidget
{
    Q_OBJECT

public:
    explicit VyxCameraSelector(QWidget *parent = nullptr);

    // The current entry's device name; empty when no camera is listed.
    QString deviceName() const;
    // The current entry's position in the system's camera list; -1 when none is listed.
    int cameraIndex() const;

private:
    void buildForm();
    void fillCameras();

    QComboBox *m_camera = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
