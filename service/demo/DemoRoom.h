#pragma once

#include <QString>

// One room of the account.
struct DemoRoom
{
    QString roomId;
    QString name;
    QString publishUrl;
    int userStatus = 3;   // 3: the user holds the room's primary microphone
    QString status = "0"; // "0": free, "1": someone publishes already
};
