#include "VyxMainWindowHolder.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <atomic>

namespace {
// Written once by the main window before any worker thread exists; read afterwards.
std::atomic<QObject *> g_mainWindow{nullptr};
}

void setMainWindowObject(QObject *window)
{
    g_mainWindow = window;
}

QObject *mainWindowObject()
{
    return g_mainWindow.load();
}

void postErrorInfo(const QString &text)
{
    QObject *window = mainWindowObject();
    if (window == nullptr)
        return;
    QMetaObject::invokeMethod(window, "errorInfo", Qt::QueuedConnection, Q_ARG(QString, text));
}
