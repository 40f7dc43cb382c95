/*
 * Registers itself as the main window object while alive, unregisters only while still registered,
 * and collects reported error texts.
 */
#include "MainWindowStandIn.h"

#include "VyxMainWindowHolder.h"

MainWindowStandIn::MainWindowStandIn()
{
    setMainWindowObject(this);
}

MainWindowStandIn::~MainWindowStandIn()
{
    if (mainWindowObject() == this)
        setMainWindowObject(nullptr);
}

void MainWindowStandIn::errorInfo(const QString &text)
{
    errors << text;
}
