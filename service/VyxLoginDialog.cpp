/*
 * Puts a login form into the kit's dialog, titled, movable, not resizable, and handed 400 by 270
 * pixels through setFixedSizeAtLeast.
 */
#include "VyxLoginDialog.h"

#include "VyxLogin.h"

namespace {
const int kDialogWidth = 400;
const int kDialogHeight = 270;
} // namespace

VyxLoginDialog::VyxLoginDialog(QWidget *parent)
    : MCustomDialog(parent)
{
    setContent(new VyxLogin(this));
    setTitle(tr("Login Dialog"));
    setMovable(true);
    setResizable(false);
    setFixedSizeAtLeast(QSize(kDialogWidth, kDialogHeight));
}
