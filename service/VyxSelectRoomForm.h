/*
 * Declares the plain holder of the room chooser's widget pointers, null until setupUi fills them
 * and owned by the form widget.
 */
#pragma once

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The room chooser's widgets, built in code.
class VyxSelectRoomForm
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QVBoxLayout *verticalLayout_2 = nullptr;
    QLabel *labelRoomList = nullptr;
    QLabel *labelStatus = nullptr;
    QComboBox *comboBoxRoomList = nullptr;
    QPushButton *pushButtonOK = nullptr;
};
