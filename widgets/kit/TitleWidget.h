#pragma once

#include "WidgetColorAdapter.h"

#include <QList>
#include <QWidget>

#include <memory>

class MToolButton;
class TitleWidgetForm;

// The buttons of the title bar, one bit each.
enum TitleButtonFlag {
    TitleMinButton = 1,
    TitleSkinButton = 2,
    TitleMenuButton = 4,
    TitleCloseButton = 8,
    TitleHelpButton = 16,
    TitleMaxButton = 32,
};

// The title bar of the frameless windows: logo, white title text and up to six
// sprite buttons chosen by TitleButtonFlag bits. It draws no background, so the
// window's painted band shows through.
class TitleWidget : public QWidget, public WidgetColorAdapter
{
    Q_OBJECT

public:
    explicit TitleWidget(QWidget *parent = nullptr);
    ~TitleWidget() override;

    void setButtonFlags(int flags);
    int buttonFlags() const;
    // The button of exactly one flag; null for anything else.
    QWidget *button(int flag) const;
    void setTitle(const QString &text);
    QString title() const;
    void addWidget(QWidget *widget);

    // Keeps the title white whatever the application stylesheet says.
    void updateColor() override;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<TitleWidgetForm> form;
    QList<QWidget *> buttons;  // close, max, help, min, menu, skin
    int flags;
};
