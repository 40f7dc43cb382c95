// Asks which camera to add.
#include "VyxCameraSelectorDialog.h"

#include "VyxCameraSelector.h"

namespace {
const QSize kDialogSize(320, 120);
}

VyxCameraSelectorDialog::VyxCameraSelectorDialog(QWidget *parent)
    : MCustomDialog(parent)
    , m_selector(new VyxCameraSelector(this))
{
    setContent(m_selector);
    setFixedSize(kDialogSize);
    setTitle(tr("add camera"));
}

QString VyxCameraSelectorDialog::deviceName() const
{
    // Both getters forward to the form's combo box, so after exec() they report the entry that was
    // current when the dialog closed.
    return m_selector->deviceName();
}

int VyxCameraSelectorDialog::cameraIndex() const
{
    return m_selector->cameraIndex();
}
