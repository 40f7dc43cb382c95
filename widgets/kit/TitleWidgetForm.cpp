// The title bar's form: logo, title and the six buttons in one row.
#include "TitleWidgetForm.h"

#include "MToolButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The form's own size before any layout; the layout decides the real one.
const int kFormWidth = 617;
const int kFormHeight = 60;
const int kOuterMargin = 5;
const int kRowLeftMargin = 5;
const int kRowRightMargin = 3;
const int kLogoGap = 5;  // between the logo and the title

// The object name lets stylesheets and object lookups address each button.
MToolButton *makeButton(QWidget *parent, const char *name)
{
    MToolButton *button = new MToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

// Must run once before any form member is used. It creates every widget with titleWidget as parent
// and the outer layout on titleWidget itself.
void TitleWidgetForm::setupUi(QWidget *titleWidget)
{
    // A name the caller already set is kept.
    if (titleWidget->objectName().isEmpty())
        titleWidget->setObjectName(QStringLiteral("TitleWidget"));
    titleWidget->resize(kFormWidth, kFormHeight);

    mainLayout = new QVBoxLayout(titleWidget);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(kOuterMargin, kOuterMargin, kOuterMargin, kOuterMargin);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    // A margin of -1 keeps the style's default for the top and bottom. Only the left (5 px) and
    // right (3 px) are fixed.
    horizontalLayout->setContentsMargins(kRowLeftMargin, -1, kRowRightMargin, -1);

    logo = makeButton(titleWidget, "logo");
    horizontalLayout->addWidget(logo);
    // A fixed 5 px gap, so the title text never touches the logo.
    horizontalLayout->addItem(new QSpacerItem(kLogoGap, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    TitleLabel = new QLabel(titleWidget);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setStyleSheet(QStringLiteral("font: 10pt;"));
    horizontalLayout->addWidget(TitleLabel);
    // This expanding spacer takes all free width, which pushes the buttons to the right end of the
    // row.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    helpButton = makeButton(titleWidget, "helpButton");
    skinButton = makeButton(titleWidget, "skinButton");
    menuButton = makeButton(titleWidget, "menuButton");
    minButton = makeButton(titleWidget, "minButton");
    maxButton = makeButton(titleWidget, "maxButton");
    closeButton = makeButton(titleWidget, "closeButton");
    // Left to right, the buttons run help, skin, menu, min, max, close, so close sits at the far
    // right.
    for (MToolButton *button : {helpButton, skinButton, menuButton, minButton, maxButton, closeButton})
        horizontalLayout->addWidget(button);

    // The row is the first item of mainLayout. Widgets added later through TitleWidget::addWidget
    // go beneath it.
    mainLayout->addLayout(horizontalLayout);
    // Sets only the window title, translated in the "TitleWidget" context.
    retranslateUi(titleWidget);
}

void TitleWidgetForm::retranslateUi(QWidget *titleWidget)
{
    titleWidget->setWindowTitle(QCoreApplication::translate("TitleWidget", "Form"));
}
