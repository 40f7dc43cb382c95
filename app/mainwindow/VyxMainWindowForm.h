#pragma once

class MTabBar;
class MToolButton;
class QHBoxLayout;
class QMainWindow;
class QStackedWidget;
class QStatusBar;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TitleWidget;

// The main window's widgets, laid out for an 800 x 600 window: the title bar, the
// tab bar, the page area and the row of buttons, with the status bar below.
class VyxMainWindowForm
{
public:
    void setupUi(QMainWindow *window);

    QWidget *centralWidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    TitleWidget *titleWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    MTabBar *TabBar = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    MToolButton *addPicBtn = nullptr;
    MToolButton *addCameraBtn = nullptr;
    MToolButton *addWindowGrabBtn = nullptr;
    MToolButton *addFileSourceBtn = nullptr;
    MToolButton *add_media = nullptr;
    QToolButton *addTextBtn = nullptr;
    MToolButton *startBtn = nullptr;
    MToolButton *stopBtn = nullptr;
    QStatusBar *statusBar = nullptr;
};
