#pragma once

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// The widget tree of the About box, built in code; texts are translated in the
// context "VyxAbout".
class VyxAboutForm
{
public:
    void setupUi(QWidget *VyxAbout);
    void retranslateUi(QWidget *VyxAbout);

    QVBoxLayout *verticalLayout_3 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QWidget *widget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *labelLogo = nullptr;
    QWidget *widget_2 = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QLabel *label = nullptr;     // the product's name
    QLabel *label_2 = nullptr;   // the version
    QLabel *label_3 = nullptr;   // the vendor
    QLabel *label_4 = nullptr;   // the technical-support link
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QWidget *widget_3 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QPushButton *pushButtonOk = nullptr;
};
