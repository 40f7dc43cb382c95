/*
 * Builds the chrome shared by the dialog bases: a title bar showing only its close button, a
 * layout without spacing or margins that holds it, and a movable, resizable mover attached to the
 * dialog. The header's build template calls buildChrome and then connects the close button.
 * addContent later appends widgets under the title bar.
 */
#include "FramelessDialogSetup.h"

#include "NcFramelessHelper.h"
#include "TitleWidget.h"

#include <QDialog>
#include <QVBoxLayout>

FramelessDialogSetup::Parts FramelessDialogSetup::buildChrome(QDialog *dialog)
{
    Parts parts;
    parts.titleBar = new TitleWidget(dialog);
    parts.layout = new QVBoxLayout;
    parts.mover = new NcFramelessHelper;

    parts.titleBar->setButtonFlags(TitleCloseButton);
    parts.closeButton = static_cast<QAbstractButton *>(parts.titleBar->button(TitleCloseButton));
    parts.titleBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    parts.layout->setSpacing(0);
    parts.layout->setContentsMargins(0, 0, 0, 0);
    parts.layout->addWidget(parts.titleBar);
    dialog->setLayout(parts.layout);

    parts.mover->setMovable(true);
    parts.mover->setResizable(true);
    parts.mover->attachTo(dialog);
    // The mover drops its record when the dialog goes; then it can go too.
    QObject::connect(dialog, &QObject::destroyed, parts.mover, &QObject::deleteLater);
    return parts;
}

void FramelessDialogSetup::addContent(QDialog *dialog, QVBoxLayout *layout, QWidget *content)
{
    content->setParent(dialog);
    layout->addWidget(content);
}
