#pragma once

#include <QString>

class QObject;

// The main window, known to worker threads only as a QObject so that they can post
// error reports to its errorInfo(QString) slot without knowing its class.
void setMainWindowObject(QObject *window);
QObject *mainWindowObject();

// Queues a call of errorInfo(text) on the main window; does nothing when no window
// has registered (engine tests register a stand-in object).
void postErrorInfo(const QString &text);
