#pragma once

#include "FramelessDialogBase.h"

// Base of every dialog of the capturer: the kit's frameless dialog whose blue
// band follows the title bar's height at every paint.
class MCustomDialog : public FramelessDialogBase
{
    Q_OBJECT

public:
    explicit MCustomDialog(QWidget *parent = nullptr);
    ~MCustomDialog() override;

    void setFrameMargins(int side, int bottom);

protected:
    void paintEvent(QPaintEvent *event) override;
};
