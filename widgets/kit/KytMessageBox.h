#pragma once

#include "MCustomDialog.h"

#include <QMessageBox>

// A modal message box in the kit's frame: a standard QMessageBox shown as the
// content of a frameless dialog. The static functions return the standard button
// that was clicked, or 0 when the box was closed without an answer.
class KytMessageBox : public MCustomDialog
{
    Q_OBJECT

public:
    explicit KytMessageBox(QWidget *parent = nullptr);
    ~KytMessageBox() override;

    static int showMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                              QMessageBox::StandardButtons buttons,
                              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // The parent is not used: every box is made without one.
    static int critical(QWidget *parent, const QString &title, const QString &text,
                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static int information(QWidget *parent, const QString &title, const QString &text,
                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static int question(QWidget *parent, const QString &title, const QString &text,
                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static int warning(QWidget *parent, const QString &title, const QString &text,
                       QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static int noIcon(QWidget *parent, const QString &title, const QString &text,
                      QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    QMessageBox *messageBox() const { return box; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitToBox();
    void keepOnlyTheDefaultButton();

    QMessageBox *box;
};
