#pragma once

#include <QByteArray>

// What a scripted endpoint does instead of its built-in answer.
struct DemoScript
{
    enum class Action {
        Answer,             // send status and body (the built-in body when body is null)
        Hang,               // keep the connection open and never answer
        CloseWithoutAnswer  // close the connection without a byte
    };
    Action action = Action::Answer;
    int status = 200;
    QByteArray body;     // null: the endpoint's own answer, with the status above
    int delayMs = 0;     // wait this long before answering
};
