#pragma once

#include <QList>
#include <QRegion>
#include <QStringList>
#include <QWidget>

// A painted text tab bar: every tab as wide as the widest text plus padding, with
// gradient backgrounds for the hovered and the selected tab.
class KytTabBar : public QWidget
{
    Q_OBJECT

public:
    explicit KytTabBar(QWidget *parent = nullptr);

    void addTab(const QString &text);
    void clearTabs();
    // The space above and below the text; the bar's height follows at once.
    void setVerticalPadding(int pixels);

    int tabCount() const { return tabs.size(); }
    int selectedIndex() const { return currentIndex; }
    int hoveredIndex() const { return hoverIndex; }
    int currentTabWidth() const { return tabWidth; }
    int currentTabHeight() const { return tabHeight; }

signals:
    void currentChanged(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int hitTest(const QPointF &position) const;

    int tabHeight;
    int tabWidth;
    const int paddingX;
    int paddingY;
    int currentIndex;
    int hoverIndex;
    QStringList tabs;
    QList<QRegion> tabRegions;  // rebuilt at every paint
};
