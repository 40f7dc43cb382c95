// The main window's widgets and their layout.
#include "VyxMainWindowForm.h"

#include "MTabBar.h"
#include "MToolButton.h"
#include "TitleWidget.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Makes an icon-only tool button of the given type, a QToolButton or a subclass since
// setToolButtonStyle is called, parented to parent and named with the member's own name.
template <typename Button>
Button *iconButton(QWidget *parent, const char *name)
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}
}  // namespace

void VyxMainWindowForm::setupUi(QMainWindow *window)
{
    // 800 x 600 is only the starting size; the window may resize it later.
    window->resize(800, 600);
    window->setStyleSheet(QString());

    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    verticalLayout = new QVBoxLayout(centralWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Rows are 6 pixels apart, and a 2-pixel margin runs round the whole content.
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(2, 2, 2, 2);

    titleWidget = new TitleWidget(centralWidget);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    verticalLayout->addWidget(titleWidget);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    // A 20-pixel spacer of fixed height indents the tab bar 20 pixels from the left edge.
    horizontalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    TabBar = new MTabBar(centralWidget);
    TabBar->setObjectName(QStringLiteral("TabBar"));
    horizontalLayout->addWidget(TabBar);
    verticalLayout->addLayout(horizontalLayout);

    stackedWidget = new QStackedWidget(centralWidget);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->setStyleSheet(QString());
    verticalLayout->addWidget(stackedWidget);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(12);
    // The left and top margins follow the style's layout margin; the right and bottom margins are
    // fixed at 10.
    const int styleMargin = window->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    horizontalLayout_2->setContentsMargins(styleMargin, styleMargin, 10, 10);
    // This expanding spacer and the one after the add-source buttons share the free width equally,
    // so that group is centred in the space left of start and stop.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    addPicBtn = iconButton<MToolButton>(centralWidget, "addPicBtn");
    addCameraBtn = iconButton<MToolButton>(centralWidget, "addCameraBtn");
    addWindowGrabBtn = iconButton<MToolButton>(centralWidget, "addWindowGrabBtn");
    addFileSourceBtn = iconButton<MToolButton>(centralWidget, "addFileSourceBtn");
    add_media = iconButton<MToolButton>(centralWidget, "add_media");
    // The text button is a plain QToolButton, unlike the other add-source buttons.
    addTextBtn = iconButton<QToolButton>(centralWidget, "addTextBtn");
    // The casts give the initializer list a single element type, since MToolButton pointers and a
    // QToolButton pointer cannot be deduced together; the list order is the left-to-right order on
    // screen.
    for (QToolButton *button : {static_cast<QToolButton *>(addPicBtn), static_cast<QToolButton *>(addCameraBtn),
                                static_cast<QToolButton *>(addWindowGrabBtn),
                                static_cast<QToolButton *>(addFileSourceBtn), static_cast<QToolButton *>(add_media),
                                addTextBtn})
        horizontalLayout_2->addWidget(button);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    startBtn = iconButton<MToolButton>(centralWidget, "startBtn");
    stopBtn = iconButton<MToolButton>(centralWidget, "stopBtn");
    // Start and stop come after the second spacer, so they sit at the right end of the row.
    horizontalLayout_2->addWidget(startBtn);
    horizontalLayout_2->addWidget(stopBtn);
    verticalLayout->addLayout(horizontalLayout_2);

    window->setCentralWidget(centralWidget);
    statusBar = new QStatusBar(window);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    // No size grip is shown in the status bar.
    statusBar->setSizeGripEnabled(false);
    statusBar->setStyleSheet(QString());
    window->setStatusBar(statusBar);
}
