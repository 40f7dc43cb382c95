// The camera dialog's form: the list of cameras.
#include "VyxCameraSelector.h"

#include "VideoCaptureDevices.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
const QSize kFormSize(380, 168);
}

// OK and Cancel are wired to accept and reject only when the parent is a QDialog; with any other
// parent, or none, clicking them does nothing.
VyxCameraSelector::VyxCameraSelector(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    // This must run after buildForm(), because it fills the combo box that buildForm() creates.
    fillCameras();
    if (auto *dialog = qobject_cast<QDialog *>(parent)) {
        connect(m_okButton, &QPushButton::clicked, dialog, &QDialog::accept);
        connect(m_cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    }
}

void VyxCameraSelector::buildForm()
{
    setObjectName(QStringLiteral("VyxCameraSelector"));
    resize(kFormSize);
    setWindowTitle(tr("Form"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    auto *formLayout = new QFormLayout;
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto *label = new QLabel(tr("Camera:"), this);
    label->setObjectName(QStringLiteral("label"));
    m_camera = new QComboBox(this);
    m_camera->setObjectName(QStringLiteral("camera"));
    formLayout->addRow(label, m_camera);
    verticalLayout->addLayout(formLayout);

    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okBtn"));
    horizontalLayout->addWidget(m_okButton);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelBtn"));
    horizontalLayout->addWidget(m_cancelButton);
    verticalLayout->addLayout(horizontalLayout);

    QMetaObject::connectSlotsByName(this);
}

void VyxCameraSelector::fillCameras()
{
    // The combo box keeps the order of listVideoCaptureDevices(), so its index is the position in
    // that list. Each entry shows the description and carries the device name as item data, which
    // deviceName() reads back.
    for (const VideoCaptureDevice &camera : listVideoCaptureDevices())
        m_camera->addItem(camera.description, camera.deviceName);
}

QString VyxCameraSelector::deviceName() const
{
    // With no entry, currentData() is an invalid QVariant and toString() gives an empty string.
    return m_camera->currentData().toString();
}

int VyxCameraSelector::cameraIndex() const
{
    // QComboBox makes its first item current once one is added, so this is 0 or more whenever a
    // camera is listed. With an empty list it stays -1, which askCamera treats as nothing to add.
    return m_camera->currentIndex();
}
