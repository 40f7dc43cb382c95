#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

class Tamsel;

// The script object a portal page finds as "JsExtObj": exactly the six methods a
// page may call, each forwarded to the portal window. The page's script world
// owns it (a page may even delete it); the window is reached through a guarded
// pointer, so a call after the window has gone does nothing.
class JsExtObj : public QObject
{
    Q_OBJECT

public:
    explicit JsExtObj(Tamsel *window);

    Q_INVOKABLE void OpenWindow(QVariant url);
    Q_INVOKABLE void Exit();
    Q_INVOKABLE void HomePage();
    Q_INVOKABLE void Max();
    Q_INVOKABLE void ErrorPage();
    Q_INVOKABLE void OnMic(QVariant roomId, QVariant userId, QVariant pwd);

private:
    QPointer<Tamsel> m_window;
};
