#pragma once

#include "VyxPlayerSource.h"

// A scene source showing a local media file (the add-file action).
class VyxFileSource : public VyxPlayerSource
{
public:
    explicit VyxFileSource(QObject *parent = nullptr);

    // Called before the thread starts.
    void setMedia(const QString &path);
};
