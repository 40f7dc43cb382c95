#pragma once

#include "MCustomDialog.h"

// The kit's frameless dialog around the login form.
class VyxLoginDialog : public MCustomDialog
{
    Q_OBJECT

public:
    explicit VyxLoginDialog(QWidget *parent = nullptr);
};
