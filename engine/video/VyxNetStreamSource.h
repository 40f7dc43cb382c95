#pragma once

#include "VyxPlayerSource.h"

// A scene source showing a network address such as http, rtmp or rtsp (the
// add-network-address action).
class VyxNetStreamSource : public VyxPlayerSource
{
public:
    explicit VyxNetStreamSource(QObject *parent = nullptr);

    // Called before the thread starts; the add action passes the address with
    // surrounding white space removed.
    void setUrl(const QString &url);
};
