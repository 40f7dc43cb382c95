#pragma once

#include <QList>
#include <QWidget>

class MTabBarPushButton;
class QHBoxLayout;
class QPropertyAnimation;
class QSignalMapper;

// The icon tab bar: tabs with an icon over a text, hover and selection fades, and
// a highlight that slides from the previous tab to the new one.
class MTabBar : public QWidget
{
    Q_OBJECT

public:
    explicit MTabBar(QWidget *parent = nullptr);

    void addTab(const QPixmap &icon, const QString &text);

    int count() const { return buttons.size(); }
    MTabBarPushButton *tabButton(int index) const { return buttons.value(index); }
    MTabBarPushButton *highlightButton() const { return highlight; }
    QPropertyAnimation *highlightAnimation() const { return animation; }
    int selectedIndex() const { return currentIndex; }
    QSize tabSize() const { return QSize(tabWidth, tabHeight); }

signals:
    void currentChanged(int num);

public slots:
    void onSelect(int num);
    void SetAnimation(int nCurveType);
    void animaFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUi();

    QHBoxLayout *outerLayout;  // "horizontalLayout_2"
    QHBoxLayout *innerLayout;  // "horizontalLayout", holds the tabs
    QList<MTabBarPushButton *> buttons;
    MTabBarPushButton *highlight;
    QPropertyAnimation *animation;
    QSignalMapper *mapper;
    int tabWidth;
    int tabHeight;
    int previousIndex;
    int currentIndex;
};
