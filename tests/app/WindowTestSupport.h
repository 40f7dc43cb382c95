#pragma once

// Helpers of the main window's tests: answering modal dialogs and menus that a
// slot runs with exec(), and waiting for an event loop to be told to quit.

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace WindowTestSupport {

// Polls for the modal widget or popup menu that a slot is about to exec() and
// hands it to answer once, on the GUI thread, from inside that exec().
inline void answerNextModal(const std::function<void(QWidget *)> &answer)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, answer]() {
        QWidget *modal = QApplication::activePopupWidget();
        if (modal == nullptr)
            modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start();
}

// Runs trigger inside the application's own event loop and reports whether
// something quit the application within timeoutMs. The application's loop (not a
// local one) is used because a quit outside it would leave Qt's "quit now" mark
// set, and every later exec() of a dialog or menu would return at once.
inline bool quitsWithin(const std::function<void()> &trigger, int timeoutMs)
{
    const int kTimedOut = 7;
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, trigger);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, []() { QCoreApplication::exit(kTimedOut); });
    start.start(0);
    limit.start(timeoutMs);
    return QApplication::exec() != kTimedOut;
}

inline QStringList actionTexts(QWidget *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

}  // namespace WindowTestSupport
