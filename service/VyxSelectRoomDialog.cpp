/*
 * Wraps a room chooser in the kit's dialog at a fixed 320 by 130 pixels, which the chooser may
 * widen for long room names, and forwards its publish address.
 */
#include "VyxSelectRoomDialog.h"

#include "VyxSelectRoom.h"

namespace {
const int kDialogWidth = 320;
const int kDialogHeight = 130;
} // namespace

VyxSelectRoomDialog::VyxSelectRoomDialog(QWidget *parent)
    : MCustomDialog(parent)
    , m_content(new VyxSelectRoom(this))
{
    setContent(m_content);
    setFixedSize(kDialogWidth, kDialogHeight);
    setTitle(tr("Select Room"));
}

QString VyxSelectRoomDialog::publishUrl() const
{
    return m_content->publishUrl();
}
