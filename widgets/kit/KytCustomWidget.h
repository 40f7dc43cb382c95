#pragma once

#include "FramelessDialogBase.h"

// The kit's second frameless dialog base, whose frame heights are set once at
// construction and then only through setMargins.
class KytCustomWidget : public FramelessDialogBase
{
    Q_OBJECT

public:
    explicit KytCustomWidget(QWidget *parent = nullptr);
    ~KytCustomWidget() override;

    void setMargins(int top, int side, int bottom);

protected:
    void paintEvent(QPaintEvent *event) override;
};
