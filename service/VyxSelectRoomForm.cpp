/*
 * Builds the room chooser's widgets in code: one row with a fixed-width label, a status label and
 * the room list, then a row pushing the OK button right, then a bottom spacer; retranslateUi sets
 * the texts. The chooser shows either the status label or the list with its button, so those share
 * the first row's space.
 */
#include "VyxSelectRoomForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
const int kFormWidth = 400;
const int kFormHeight = 114;
const int kSpacing = 10;
const int kTopBottomMargin = 20;
const int kRoomListLabelWidth = 80;
const int kOkButtonMinimumHeight = 25;
} // namespace

void VyxSelectRoomForm::setupUi(QWidget *form)
{
    form->setObjectName(QStringLiteral("VyxSelectRoom"));
    form->resize(kFormWidth, kFormHeight);
    verticalLayout_2 = new QVBoxLayout(form);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(kSpacing);
    // Keeps the style's default side margins and overrides only the top and bottom with 20 pixels.
    const QMargins defaults = verticalLayout_2->contentsMargins();
    verticalLayout_2->setContentsMargins(defaults.left(), kTopBottomMargin, defaults.right(), kTopBottomMargin);

    auto *horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    labelRoomList = new QLabel(form);
    labelRoomList->setObjectName(QStringLiteral("labelRoomList"));
    // Equal minimum and maximum pin the label at 80 pixels whatever its translated text.
    labelRoomList->setMinimumWidth(kRoomListLabelWidth);
    labelRoomList->setMaximumWidth(kRoomListLabelWidth);
    horizontalLayout_3->addWidget(labelRoomList);
    labelStatus = new QLabel(form);
    labelStatus->setObjectName(QStringLiteral("labelStatus"));
    horizontalLayout_3->addWidget(labelStatus);
    comboBoxRoomList = new QComboBox(form);
    comboBoxRoomList->setObjectName(QStringLiteral("comboBoxRoomList"));
    horizontalLayout_3->addWidget(comboBoxRoomList);
    verticalLayout_2->addLayout(horizontalLayout_3);

    auto *horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // The expanding spacer takes the row's spare width, keeping OK at the right edge.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonOK = new QPushButton(form);
    pushButtonOK->setObjectName(QStringLiteral("pushButtonOK"));
    pushButtonOK->setMinimumHeight(kOkButtonMinimumHeight);
    horizontalLayout_2->addWidget(pushButtonOK);
    verticalLayout_2->addLayout(horizontalLayout_2);
    verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    retranslateUi(form);
}

void VyxSelectRoomForm::retranslateUi(QWidget *)
{
    labelRoomList->setText(QCoreApplication::translate("VyxSelectRoom", "Room List:"));
    // The chooser's constructor replaces this text with its own loading message straight away.
    labelStatus->setText(QCoreApplication::translate("VyxSelectRoom", "Loading room list ..."));
    pushButtonOK->setText(QCoreApplication::translate("VyxSelectRoom", "OK"));
}
