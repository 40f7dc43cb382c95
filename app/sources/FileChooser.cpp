// Every "choose one existing file" question of the capturer, answerable by a test.
#include "FileChooser.h"

#include <QFileDialog>

namespace {
FileChooserFunction &replacement()
{
    static FileChooserFunction chooser;
    return chooser;
}
}

QString chooseExistingFile(QWidget *parent, const QString &caption, const QString &filter)
{
    if (replacement())
        return replacement()(parent, caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

void setFileChooser(FileChooserFunction chooser)
{
    replacement() = std::move(chooser);
}
