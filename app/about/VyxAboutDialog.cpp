// The About dialog: the About box in the kit's dialog frame.
#include "VyxAboutDialog.h"

#include "VyxAbout.h"

namespace {
const int kDialogWidth = 400;
const int kDialogHeight = 200;
}  // namespace

VyxAboutDialog::VyxAboutDialog(QWidget *parent)
    : MCustomDialog(parent), m_about(new VyxAbout(this))
{
    setContent(m_about);
    setTitle(tr("About"));
    setMovable(true);
    setResizable(false);
    setFixedSizeAtLeast(QSize(kDialogWidth, kDialogHeight));
}
