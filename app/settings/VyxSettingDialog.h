#pragma once

#include "MCustomDialog.h"

class VyxSetting;

// The settings dialog: a fresh settings page in the kit's frame. The main window
// makes one without a parent, runs it modally and deletes it afterwards.
class VyxSettingDialog : public MCustomDialog
{
    Q_OBJECT

public:
    explicit VyxSettingDialog(QWidget *parent = nullptr);

    VyxSetting *page() const { return m_page; }

private:
    VyxSetting *m_page;
};
