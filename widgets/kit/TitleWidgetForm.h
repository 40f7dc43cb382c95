#pragma once

class MToolButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// The title bar's form: logo, title and the six buttons in one row.
class TitleWidgetForm
{
public:
    void setupUi(QWidget *titleWidget);
    void retranslateUi(QWidget *titleWidget);

    QVBoxLayout *mainLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    MToolButton *logo = nullptr;
    QLabel *TitleLabel = nullptr;
    MToolButton *helpButton = nullptr;
    MToolButton *skinButton = nullptr;
    MToolButton *menuButton = nullptr;
    MToolButton *minButton = nullptr;
    MToolButton *maxButton = nullptr;
    MToolButton *closeButton = nullptr;
};
