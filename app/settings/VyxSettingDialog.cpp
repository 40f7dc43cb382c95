// The settings dialog: the settings page in the kit's dialog frame.
#include "VyxSettingDialog.h"

#include "VyxSetting.h"

namespace {
const int kDialogWidth = 690;
const int kDialogHeight = 500;
}  // namespace

VyxSettingDialog::VyxSettingDialog(QWidget *parent)
    : MCustomDialog(parent), m_page(new VyxSetting(this))
{
    setContent(m_page);
    setTitle(tr("Setting Dialog"));
    setMovable(true);
    setResizable(false);
    setFixedSize(kDialogWidth, kDialogHeight);
}
