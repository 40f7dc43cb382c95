// The portal window's widgets: the frame, the title bar and the web view.
#include "TamselForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebView>

namespace {

// The window opens at 1280 x 720, before any window state or user resize changes it.
const int kWindowWidth = 1280;
const int kWindowHeight = 720;
// Room for the frame picture's shadow around the content (the window states
// change it to 7 when normal and 0 when maximised).
const int kInitialFrameMargin = 8;
// The title bar's height is capped so that the vertical layout hands every extra pixel of height
// to the web view below it.
const int kTitleBarMaxHeight = 45;
// This matches the 24 x 24 pictures the launcher's image generator paints for the title buttons,
// so they show without scaling.
const QSize kTitleIconSize(24, 24);

// Builds one title-bar tool button from a picture in the Tamsel resource folder. The parent owns
// it as a Qt child, but the caller must still add it to a layout for it to be placed.
QToolButton *titleButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(QStringLiteral(":/Tamsel/image/") + QLatin1String(icon)));
    button->setIconSize(kTitleIconSize);
    return button;
}

}  // namespace

// Builds the widget tree from the outside in: the margin-free outer layout, the framed background,
// the title bar, then the web view. Every member pointer starts null, so this must run once before
// any of them is used.
void TamselForm::setupUi(QWidget *window)
{
    window->setObjectName(QStringLiteral("TamselClass"));
    window->resize(kWindowWidth, kWindowHeight);

    // The outer layout has no margins or spacing, so the frame picture reaches the window's edges.
    verticalLayout = new QVBoxLayout(window);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    backgroundWidget = new QWidget(window);
    backgroundWidget->setObjectName(QStringLiteral("backgroundWidget"));
    // The border-image slices frame.png with 11 px borders into nine parts. The generator paints
    // that picture 23 px square (11 + 1 + 11), so the stretched middle slice is a single pixel.
    backgroundWidget->setStyleSheet(QStringLiteral(
        "QWidget#backgroundWidget\n{\n    border: none;\n    border-image: url(:/Tamsel/image/frame.png) 11;\n"
        "    border-width: 11px;\n    background-color:transparent;\n}"));
    verticalLayout->addWidget(backgroundWidget);

    verticalLayout_2 = new QVBoxLayout(backgroundWidget);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(kInitialFrameMargin, kInitialFrameMargin, kInitialFrameMargin,
                                         kInitialFrameMargin);

    widgetBar = new QWidget(backgroundWidget);
    widgetBar->setObjectName(QStringLiteral("widgetBar"));
    // 16777215 is Qt's largest widget size, so only the height is capped here.
    widgetBar->setMaximumSize(QSize(16777215, kTitleBarMaxHeight));
    widgetBar->setStyleSheet(QStringLiteral(
        "#widgetBar{\nbackground-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 #068dc9, "
        "stop:1 #0580b6);\n}\nQToolButton{\nborder:none;\n}"));
    auto *horizontalLayout = new QHBoxLayout(widgetBar);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    // A margin of -1 keeps the style's default for the top and bottom; only the left (15) and
    // right (10) are set.
    horizontalLayout->setContentsMargins(15, -1, 10, -1);

    buttonCaption = new QPushButton(widgetBar);
    buttonCaption->setObjectName(QStringLiteral("buttonCaption"));
    // 114 x 27 is the size of title.png as the launcher's generator paints it. A stylesheet
    // background-image is not scaled, so this minimum keeps the whole picture visible.
    buttonCaption->setMinimumSize(QSize(114, 27));
    buttonCaption->setCursor(Qt::PointingHandCursor);
    buttonCaption->setStyleSheet(QStringLiteral(
        "background-image: url(:/Tamsel/image/title.png);\nbackground-repeat: no-repeat;\nborder:none;"));
    horizontalLayout->addWidget(buttonCaption);
    horizontalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    labelVerType = new QLabel(widgetBar);
    labelVerType->setObjectName(QStringLiteral("labelVerType"));
    labelVerType->setStyleSheet(QStringLiteral("color:white;"));
    horizontalLayout->addWidget(labelVerType);
    // The expanding spacer pushes the publish button and the window buttons to the right end of
    // the bar.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    btnPublish = new QPushButton(widgetBar);
    btnPublish->setObjectName(QStringLiteral("btnPublish"));
    btnPublish->setCursor(Qt::PointingHandCursor);
    btnPublish->setStyleSheet(QStringLiteral("color:white;\nborder:none;\ntext-decoration: underline;"));
    btnPublish->setIcon(QIcon(QStringLiteral(":/Tamsel/image/mic.png")));
    horizontalLayout->addWidget(btnPublish);
    horizontalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    toolButtonOption = titleButton(widgetBar, "toolButtonOption", "option.png");
    // Setting image to none hides the drop-down arrow Qt draws on a tool button that has a menu.
    toolButtonOption->setStyleSheet(QStringLiteral(
        "QToolButton::menu-indicator {\n    image: none;\n    subcontrol-origin: padding;\n"
        "    subcontrol-position: bottom right;\n}"));
    // With a delayed popup, a quick click emits clicked, and an attached menu opens only when the
    // press is held.
    toolButtonOption->setPopupMode(QToolButton::DelayedPopup);
    horizontalLayout->addWidget(toolButtonOption);
    toolButtonMin = titleButton(widgetBar, "toolButtonMin", "min.png");
    horizontalLayout->addWidget(toolButtonMin);
    toolButtonMax = titleButton(widgetBar, "toolButtonMax", "max.png");
    horizontalLayout->addWidget(toolButtonMax);
    toolButtonRestore = titleButton(widgetBar, "toolButtonRestore", "restore.png");
    horizontalLayout->addWidget(toolButtonRestore);
    toolButtonClose = titleButton(widgetBar, "toolButtonClose", "close.png");
    horizontalLayout->addWidget(toolButtonClose);
    verticalLayout_2->addWidget(widgetBar);

    // The web view takes the rest of the height. It starts at about:blank, so nothing loads until
    // the window navigates it.
    webView = new QWebView(backgroundWidget);
    webView->setObjectName(QStringLiteral("webView"));
    webView->setUrl(QUrl(QStringLiteral("about:blank")));
    verticalLayout_2->addWidget(webView);

    // This runs last because it writes into labelVerType and btnPublish, which are still null
    // until the lines above create them.
    retranslateUi(window);
}

void TamselForm::retranslateUi(QWidget *window)
{
    // The translation context is "TamselClass", so catalogues keyed on that context supply these
    // texts.
    window->setWindowTitle(QCoreApplication::translate("TamselClass", "Tamsel财经"));
    labelVerType->setText(QCoreApplication::translate("TamselClass", "普通版"));
    btnPublish->setText(QCoreApplication::translate("TamselClass", "我要讲课"));
}
