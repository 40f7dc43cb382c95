#pragma once

#include <QByteArray>

// The answer to one request.
struct DemoHttpResponse
{
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QByteArray location;  // sent as the Location header when not empty (a redirect)
};
