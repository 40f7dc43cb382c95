#pragma once

class NcFramelessHelper;
class QDialog;
class QVBoxLayout;
class TitleWidget;

// The chrome both dialog bases build in the same steps: the title bar with only
// its close button, the layout without spacing or margins, the mover attached to
// the dialog. The mover has no parent and is freed after the dialog is gone.
class FramelessDialogSetup
{
public:
    struct Parts
    {
        TitleWidget *titleBar;
        QVBoxLayout *layout;
        NcFramelessHelper *mover;
    };
    static Parts build(QDialog *dialog);
};
