/*
 * Declares the plain holder of the login form's widget pointers, each null until setupUi fills it;
 * the form widget, not this holder, owns them.
 */
#pragma once

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The login form's widgets, built in code.
class VyxLoginForm
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QVBoxLayout *verticalLayout = nullptr;
    QLabel *labelUserName = nullptr;
    QLineEdit *lineEditUserId = nullptr;
    QLabel *labelPassword = nullptr;
    QLineEdit *lineEditPassword = nullptr;
    QCheckBox *checkBoxRemenber = nullptr;
    QCheckBox *checkBoxAutoLogin = nullptr;
    QPushButton *pushButtonLogin = nullptr;
    QLabel *labelStatus = nullptr;
};
