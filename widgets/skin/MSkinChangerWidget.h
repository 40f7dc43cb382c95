#pragma once

#include "KytCustomWidget.h"

// The skin changer window. The main window makes one, with no parent, on the
// first click of its title bar's skin button and keeps it; each later click
// shows and raises it again:
//     if (!skin) skin = new MSkinChangerWidget(nullptr);
//     skin->show(); skin->raise();
// Closing it only hides it.
class MSkinChangerWidget : public KytCustomWidget
{
    Q_OBJECT

public:
    explicit MSkinChangerWidget(QWidget *parent = nullptr);
    ~MSkinChangerWidget() override;
};
