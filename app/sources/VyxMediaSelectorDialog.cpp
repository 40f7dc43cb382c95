// Asks for a network stream's address.
#include "VyxMediaSelectorDialog.h"

#include "VyxMediaSelector.h"

namespace {
const QSize kDialogSize(400, 120);
}

VyxMediaSelectorDialog::VyxMediaSelectorDialog(QWidget *parent)
    : MCustomDialog(parent)
    , m_selector(new VyxMediaSelector(this))
{
    setContent(m_selector);
    setFixedSize(kDialogSize);
    setTitle(tr("add network addr."));
    // The form's ok() and cancel() end exec() through onOK() and onCancel(), returning Accepted or
    // Rejected. askNetworkStream relies on that result.
    connect(m_selector, &VyxMediaSelector::ok, this, &VyxMediaSelectorDialog::onOK);
    connect(m_selector, &VyxMediaSelector::cancel, this, &VyxMediaSelectorDialog::onCancel);
}

QString VyxMediaSelectorDialog::url() const
{
    return m_selector->url();
}

void VyxMediaSelectorDialog::onOK()
{
    accept();
}

void VyxMediaSelectorDialog::onCancel()
{
    reject();
}
