#pragma once

#include "ThemedWidgetBase.h"

#include <QDialog>

class NcFramelessHelper;
class QVBoxLayout;
class TitleWidget;

// A second frameless dialog base, built like MCustomDialog, whose frame heights
// are set once at construction and then only through setMargins.
class KytCustomWidget : public QDialog, public ThemedWidgetBase
{
    Q_OBJECT

public:
    explicit KytCustomWidget(QWidget *parent = nullptr);
    ~KytCustomWidget() override;

    void setTitle(const QString &text);
    void setMovable(bool movable);
    void setResizable(bool resizable);
    void setContent(QWidget *content);
    void setMargins(int top, int side, int bottom);

    TitleWidget *titleBar() const { return m_titleBar; }

public slots:
    void onClose();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TitleWidget *m_titleBar;
    QVBoxLayout *m_layout;
    NcFramelessHelper *m_mover;  // no parent; freed once the dialog is gone
};
