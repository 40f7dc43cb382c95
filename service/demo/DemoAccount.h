#pragma once

#include <QString>

// The one account the demo service knows.
struct DemoAccount
{
    QString userId;          // what the user types (a phone number)
    QString password;        // what the user types
    QString serviceUserId;   // the id the service hands back at login
    QString token;           // the token the service hands back at login
};
