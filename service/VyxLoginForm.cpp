/*
 * Builds the login form's widgets in code on a given widget: a single column with the user id and
 * password fields, the two check boxes side by side, the login button, a status line and a bottom
 * spacer, after which retranslateUi sets every visible text. setupUi must run once before
 * retranslateUi, which writes through the pointers setupUi fills. Every widget is parented to the
 * form, so Qt deletes them with it, not the holder.
 */
#include "VyxLoginForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
const int kFormWidth = 400;
const int kFormHeight = 234;
const int kSpacing = 10;
const int kMargin = 20;
const int kLoginButtonMinimumHeight = 30;
} // namespace

void VyxLoginForm::setupUi(QWidget *form)
{
    form->setObjectName(QStringLiteral("VyxLogin"));
    form->resize(kFormWidth, kFormHeight);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(kSpacing);
    verticalLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);

    labelUserName = new QLabel(form);
    labelUserName->setObjectName(QStringLiteral("labelUserName"));
    verticalLayout->addWidget(labelUserName);
    lineEditUserId = new QLineEdit(form);
    lineEditUserId->setObjectName(QStringLiteral("lineEditUserId"));
    verticalLayout->addWidget(lineEditUserId);
    labelPassword = new QLabel(form);
    labelPassword->setObjectName(QStringLiteral("labelPassword"));
    verticalLayout->addWidget(labelPassword);
    lineEditPassword = new QLineEdit(form);
    lineEditPassword->setObjectName(QStringLiteral("lineEditPassword"));
    // Password echo mode shows placeholder characters instead of what is typed.
    lineEditPassword->setEchoMode(QLineEdit::Password);
    verticalLayout->addWidget(lineEditPassword);

    // Created without a parent; addLayout below makes verticalLayout its owner.
    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    checkBoxRemenber = new QCheckBox(form);
    checkBoxRemenber->setObjectName(QStringLiteral("checkBoxRemenber"));
    // The first box starts checked and the auto login box unchecked.
    checkBoxRemenber->setChecked(true);
    horizontalLayout->addWidget(checkBoxRemenber);
    checkBoxAutoLogin = new QCheckBox(form);
    checkBoxAutoLogin->setObjectName(QStringLiteral("checkBoxAutoLogin"));
    horizontalLayout->addWidget(checkBoxAutoLogin);
    verticalLayout->addLayout(horizontalLayout);

    pushButtonLogin = new QPushButton(form);
    pushButtonLogin->setObjectName(QStringLiteral("pushButtonLogin"));
    pushButtonLogin->setMinimumHeight(kLoginButtonMinimumHeight);
    verticalLayout->addWidget(pushButtonLogin);
    labelStatus = new QLabel(form);
    labelStatus->setObjectName(QStringLiteral("labelStatus"));
    // Its line is kept while it is hidden, so a message that appears moves no field.
    QSizePolicy statusPolicy = labelStatus->sizePolicy();
    statusPolicy.setRetainSizeWhenHidden(true);
    labelStatus->setSizePolicy(statusPolicy);
    verticalLayout->addWidget(labelStatus);
    // The expanding spacer takes any extra height, so the fields stay packed at the top when the
    // form is taller than they need.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Texts are set only after every widget exists, since retranslateUi dereferences each pointer.
    retranslateUi(form);
}

// Ignores its argument and reads every text from the VyxLogin translation context, the same name
// setupUi gives the form; calling it again after a language change refreshes the texts in place.
void VyxLoginForm::retranslateUi(QWidget *)
{
    labelUserName->setText(QCoreApplication::translate("VyxLogin", "User ID:"));
    lineEditUserId->setPlaceholderText(QCoreApplication::translate("VyxLogin", "Input your phone number."));
    labelPassword->setText(QCoreApplication::translate("VyxLogin", "Password:"));
    checkBoxRemenber->setText(QCoreApplication::translate("VyxLogin", "Remenber"));
    checkBoxAutoLogin->setText(QCoreApplication::translate("VyxLogin", "Auto Login"));
    pushButtonLogin->setText(QCoreApplication::translate("VyxLogin", "Login"));
    labelStatus->setText(QCoreApplication::translate("VyxLogin", "Status"));
}
