// The icon tab bar, with hover and selection fades.
#include "MTabBar.h"

#include "MTabBarPushButton.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QSignalMapper>

namespace {

// This size is used only until the first addTab reads the new button's size.
const int kInitialTabSize = 70;
// Icons are shown at one size whatever their source size.
const int kIconSize = 45;
// The highlight's slide: long enough to follow with the eye, short enough to
// feel immediate.
const int kSlideDurationMs = 350;
// Every tab click maps to this curve (QEasingCurve::OutSine).
const int kClickCurve = QEasingCurve::OutSine;

const int kFormWidth = 537;
const int kFormHeight = 16;
const int kMaximumHeight = 16;

}  // namespace

MTabBar::MTabBar(QWidget *parent)
    : QWidget(parent), outerLayout(nullptr), innerLayout(nullptr), highlight(nullptr), animation(nullptr),
      mapper(nullptr), tabWidth(kInitialTabSize), tabHeight(kInitialTabSize), previousIndex(0), currentIndex(0)
{
    setupUi();
    mapper = new QSignalMapper(this);
    // Each tab's clicked() reaches map(), which calls SetAnimation with the value set for that
    // button, kClickCurve.
    connect(mapper, &QSignalMapper::mappedInt, this, &MTabBar::SetAnimation);
}

void MTabBar::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MTabBar"));
    resize(kFormWidth, kFormHeight);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, kMaximumHeight);
    outerLayout = new QHBoxLayout(this);
    outerLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    outerLayout->setSpacing(0);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout = new QHBoxLayout();
    innerLayout->setObjectName(QStringLiteral("horizontalLayout"));
    innerLayout->setSpacing(0);
    outerLayout->addLayout(innerLayout);
    setWindowTitle(QCoreApplication::translate("MTabBar", "Form"));
    QMetaObject::connectSlotsByName(this);
}

void MTabBar::addTab(const QPixmap &icon, const QString &text)
{
    MTabBarPushButton *button = new MTabBarPushButton(this);
    // The index is the button's position before it is appended, so tabs are numbered 0, 1, 2 in
    // the order they are added.
    button->index = buttons.size();
    // The icon is scaled to 45 × 45 ignoring its aspect ratio.
    button->icon = icon.scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    button->text = text;
    button->update();
    // The tab size is taken from the newest button at this moment; resizeEvent later takes it
    // again from the first button once the layout has sized the tabs.
    tabWidth = button->width();
    tabHeight = button->height();

    mapper->setMapping(button, kClickCurve);
    // The button emits select on press and clicked only on release, so onSelect sets currentIndex
    // before SetAnimation reads it.
    connect(button, &MTabBarPushButton::select, this, &MTabBar::onSelect);
    connect(button, &QPushButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
    buttons.append(button);
    innerLayout->addWidget(button);
    // Every addition selects the first tab again and restarts its fade, but it changes neither
    // currentIndex nor emits currentChanged.
    buttons.first()->setSelected(true);

    // The highlight and its animation are rebuilt for every new tab so they take the current tab
    // size; the old ones are deleted once control returns to the event loop.
    if (highlight != nullptr)
        highlight->deleteLater();
    if (animation != nullptr)
        animation->deleteLater();
    highlight = new MTabBarPushButton(this);
    highlight->setFixedSize(tabWidth, tabHeight);
    highlight->isHighlight = true;
    highlight->update();
    // The highlight stays hidden between slides: SetAnimation shows it and animaFinished hides it
    // again.
    highlight->hide();
    animation = new QPropertyAnimation(highlight, "geometry", this);  // owned by the bar, not leaked
    connect(animation, &QPropertyAnimation::finished, this, &MTabBar::animaFinished);
}

void MTabBar::onSelect(int num)
{
    currentIndex = num;
    // Only the chosen index stays selected, and every other tab fades out through
    // setSelected(false).
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setSelected(i == num);
    emit currentChanged(num);
}

void MTabBar::SetAnimation(int nCurveType)
{
    // A click during a slide stops it, and the new slide starts from previousIndex's rectangle.
    // For example, after a slide from 0 to 2 is cut off, clicking 1 slides from tab 2 to tab 1.
    if (animation != nullptr && animation->state() == QAbstractAnimation::Running)
        animation->stop();
    if (highlight != nullptr)
        highlight->show();
    if (animation != nullptr) {
        animation->setDuration(kSlideDurationMs);
        // X positions are the index times tabWidth. With 80 px tabs, going from tab 0 to tab 2
        // slides x from 0 to 160.
        animation->setStartValue(QRect(tabWidth * previousIndex, 0, tabWidth, tabHeight));
        animation->setEndValue(QRect(tabWidth * currentIndex, 0, tabWidth, tabHeight));
        animation->setEasingCurve(QEasingCurve::Type(nCurveType));
        animation->start(QAbstractAnimation::KeepWhenStopped);
    }
    // The target becomes the start of the next slide, whether or not this one finishes.
    previousIndex = currentIndex;
}

void MTabBar::animaFinished()
{
    if (highlight != nullptr)
        highlight->hide();
}

void MTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (buttons.isEmpty())
        return;
    // The slide uses the first tab's size for every tab, so all tabs are assumed to share it.
    tabWidth = buttons.first()->width();
    tabHeight = buttons.first()->height();
    if (highlight != nullptr) {
        highlight->setFixedSize(tabWidth, tabHeight);
        highlight->isHighlight = true;
        highlight->update();
    }
}
