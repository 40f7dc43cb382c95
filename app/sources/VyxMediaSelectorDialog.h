#pragma once

#include "MCustomDialog.h"

class VyxMediaSelector;

// Asks for a network stream's address. Use:
//   VyxMediaSelectorDialog dialog;
//   if (dialog.exec() == QDialog::Accepted) { QString address = dialog.url().trimmed(); ... }
// url() is the text as typed; an address of blanks only counts as empty.
class VyxMediaSelectorDialog : public MCustomDialog
{
    Q_OBJECT

public:
    explicit VyxMediaSelectorDialog(QWidget *parent = nullptr);

    QString url() const;

public slots:
    void onOK();
    void onCancel();

private:
    VyxMediaSelector *m_selector;
};
