#pragma once

#include <QObject>
#include <QStringList>

// Stands in for the main window as the target of the engine's error reports:
// registers itself on construction and records every errorInfo(text) call.
class MainWindowStandIn : public QObject
{
    Q_OBJECT

public:
    MainWindowStandIn();
    ~MainWindowStandIn() override;

    QStringList errors;

public slots:
    void errorInfo(const QString &text);
};
