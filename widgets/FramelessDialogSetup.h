#pragma once

#include <QAbstractButton>
#include <QObject>

class NcFramelessHelper;
class QDialog;
class QVBoxLayout;
class QWidget;
class TitleWidget;

// The chrome both dialog bases build in the same steps: the title bar with only
// its close button, the layout without spacing or margins, the mover attached to
// the dialog, and the close button wired to the dialog's onClose(). The mover has
// no parent and is freed after the dialog is gone.
class FramelessDialogSetup
{
public:
    struct Parts
    {
        TitleWidget *titleBar;
        QVBoxLayout *layout;
        NcFramelessHelper *mover;
        QAbstractButton *closeButton;   // the title bar's close button
    };

    // Dialog is a dialog base with an onClose() slot.
    template <class Dialog>
    static Parts build(Dialog *dialog)
    {
        const Parts parts = buildChrome(dialog);
        QObject::connect(parts.closeButton, &QAbstractButton::clicked, dialog, &Dialog::onClose);
        return parts;
    }

    // Makes the dialog the content's parent and puts the content under the title bar.
    static void addContent(QDialog *dialog, QVBoxLayout *layout, QWidget *content);

private:
    static Parts buildChrome(QDialog *dialog);
};
