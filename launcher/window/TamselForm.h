#pragma once

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWebView;
class QWidget;

// The portal window's widgets: a frame picture around a blue title bar and the
// web view. Built in code; the window owns every widget as a Qt child.
struct TamselForm
{
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *backgroundWidget = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *widgetBar = nullptr;
    QPushButton *buttonCaption = nullptr;
    QLabel *labelVerType = nullptr;
    QPushButton *btnPublish = nullptr;
    QToolButton *toolButtonOption = nullptr;
    QToolButton *toolButtonMin = nullptr;
    QToolButton *toolButtonMax = nullptr;
    QToolButton *toolButtonRestore = nullptr;
    QToolButton *toolButtonClose = nullptr;
    QWebView *webView = nullptr;

    void setupUi(QWidget *window);
    void retranslateUi(QWidget *window);
};
