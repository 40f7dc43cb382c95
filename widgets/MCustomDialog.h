#pragma once

#include "ThemedWidgetBase.h"

#include <QDialog>

class NcFramelessHelper;
class QVBoxLayout;
class TitleWidget;

// Base of every dialog of the capturer: a frameless dialog with the kit's title
// bar (close button only) above its content, moved and resized by the mover and
// painted by the themed base, whose blue band follows the title bar's height.
class MCustomDialog : public QDialog, public ThemedWidgetBase
{
    Q_OBJECT

public:
    explicit MCustomDialog(QWidget *parent = nullptr);
    ~MCustomDialog() override;

    void setTitle(const QString &text);
    void setMovable(bool movable);
    void setResizable(bool resizable);
    // Puts the widget under the title bar; the dialog becomes its parent.
    void setContent(QWidget *content);
    void setFrameMargins(int side, int bottom);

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
