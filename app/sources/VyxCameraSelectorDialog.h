#pragma once

#include "MCustomDialog.h"

class VyxCameraSelector;

// Asks which camera to add. Use:
//   VyxCameraSelectorDialog dialog;
//   if (dialog.exec() == QDialog::Accepted && dialog.cameraIndex() >= 0) { ...deviceName()... }
// Accepting with no camera listed gives index -1, which adds nothing (OpenCV would
// read -1 as "any camera").
class VyxCameraSelectorDialog : public MCustomDialog
{
    Q_OBJECT

public:
    explicit VyxCameraSelectorDialog(QWidget *parent = nullptr);

    QString deviceName() const;
    int cameraIndex() const;

private:
    VyxCameraSelector *m_selector;
};
