#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every "choose one existing file" question of the capturer goes through here, so a
// test can answer it instead of the platform's file dialog. Returns the chosen path,
// empty when the user cancelled.
QString chooseExistingFile(QWidget *parent, const QString &caption, const QString &filter);

using FileChooserFunction =
    std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
// Replaces the chooser; an empty function restores the platform's file dialog.
void setFileChooser(FileChooserFunction chooser);
