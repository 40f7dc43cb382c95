#pragma once

#include "MCustomDialog.h"

class VyxAbout;

// The About dialog: VyxAbout in the kit's frame, movable, fixed in size. The main
// window makes one without a parent, runs it modally and deletes it afterwards.
class VyxAboutDialog : public MCustomDialog
{
    Q_OBJECT

public:
    explicit VyxAboutDialog(QWidget *parent = nullptr);

    VyxAbout *about() const { return m_about; }

private:
    VyxAbout *m_about;
};
