// Every "choose one existing file" question of the capturer, answerable by a test.
#include "FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
FileChooserFunction &replacement()
{
    static FileChooserFunction chooser;
    return chooser;
}

// The folder of the last file chosen in this run; the user's home before that
// (the program's own folder, the working directory, holds nothing of theirs).
QString &lastFolder()
{
    static QString folder;
    return folder;
}

QString startFolder()
{
    const QString &last = lastFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}
}

QString chooseExistingFile(QWidget *parent, const QString &caption, const QString &filter)
{
    if (replacement())
        return replacement()(parent, caption, filter);
    const QString path = QFileDialog::getOpenFileName(parent, caption, startFolder(), filter);
    if (!path.isEmpty())
        lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

void setFileChooser(FileChooserFunction chooser)
{
    replacement() = std::move(chooser);
}
