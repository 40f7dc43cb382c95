// The kit's title bar: logo, title and its buttons.
#include "TitleWidget.h"

#include "KitResources.h"
#include "MToolButton.h"
#include "ThemeConfig.h"
#include "TitleWidgetForm.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// The flags a fresh bar starts with: minimise, close and maximise.
const int kInitialFlags = TitleMinButton | TitleCloseButton | TitleMaxButton;
}  // namespace

TitleWidget::TitleWidget(QWidget *parent)
    : QWidget(parent), form(new TitleWidgetForm), flags(0)
{
    // Runs before the logo below is loaded from the ":/images/logo-white.png" resource.
    initKitResources();
    // Fills every form field; each form member stays null until this call.
    form->setupUi(this);

    ThemeConfig *theme = ThemeConfig::instance();
    // getPixmap gives a null pixmap when the key or its file is missing, so a button can end up
    // with no sprite. The maximise button takes the restore sprite.
    form->closeButton->setSprite(theme->getPixmap(QStringLiteral("Main_Title_Close")));
    form->maxButton->setSprite(theme->getPixmap(QStringLiteral("Main_Title_Restore")));
    form->minButton->setSprite(theme->getPixmap(QStringLiteral("Main_Title_Min")));
    form->menuButton->setSprite(theme->getPixmap(QStringLiteral("Main_Title_Menu")));
    form->skinButton->setSprite(theme->getPixmap(QStringLiteral("Main_Title_Skin")));
    form->skinButton->hide();

    // This list only drives hiding every button. Its order (close, max, help, min, menu, skin) is
    // not the on-screen order, which the form fixes as help, skin, menu, min, max, close.
    buttons << form->closeButton << form->maxButton << form->helpButton << form->minButton << form->menuButton
            << form->skinButton;
    for (QWidget *each : qAsConst(buttons))
        each->hide();
    // Shows only minimise, close and maximise. The skin, menu and help buttons stay hidden.
    setButtonFlags(kInitialFlags);

    form->logo->setSprite(QPixmap(QStringLiteral(":/images/logo-white.png")));
    updateColor();
}

TitleWidget::~TitleWidget() = default;

// Hides all six buttons, then shows each one whose bit is set. For example, flags 9 (1 | 8) shows
// only minimise and close. Bits outside the six are stored in flags but show nothing.
void TitleWidget::setButtonFlags(int newFlags)
{
    for (QWidget *each : qAsConst(buttons))
        each->hide();
    flags = newFlags;
    const int bits[] = {TitleMinButton, TitleSkinButton, TitleMenuButton,
                        TitleCloseButton, TitleHelpButton, TitleMaxButton};
    // Every value in bits is one of the six cases of button(), so button(bit) is never null here.
    for (int bit : bits) {
        if (flags & bit)
            button(bit)->show();
    }
}

int TitleWidget::buttonFlags() const
{
    return flags;
}

// Combined flags such as 3 (min | skin) match no case and return null, as does 0.
QWidget *TitleWidget::button(int flag) const
{
    switch (flag) {
    case TitleMinButton: return form->minButton;
    case TitleSkinButton: return form->skinButton;
    case TitleMenuButton: return form->menuButton;
    case TitleCloseButton: return form->closeButton;
    case TitleHelpButton: return form->helpButton;
    case TitleMaxButton: return form->maxButton;
    default: return nullptr;
    }
}

void TitleWidget::setTitle(const QString &text)
{
    form->TitleLabel->setText(text);
}

QString TitleWidget::title() const
{
    return form->TitleLabel->text();
}

// mainLayout is vertical and already holds the title row, so the widget appears below that row.
void TitleWidget::addWidget(QWidget *widget)
{
    form->mainLayout->addWidget(widget);
}

void TitleWidget::updateColor()
{
    form->TitleLabel->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
}

void TitleWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Accepting keeps the double click from reaching the parent window; the owner decides what
    // doubleClicked means.
    event->accept();
    emit doubleClicked();
}

void TitleWidget::paintEvent(QPaintEvent *event)
{
    // QWidget's own paint draws nothing, so the window's painted band shows through.
    QWidget::paintEvent(event);
}
