/*
 * stop() only sets the stop flag; startThread() clears that flag, but only before a fresh start.
 */
#include "VyxThread.h"

VyxThread::VyxThread(QObject *parent)
    : QThread(parent)
{
}

void VyxThread::stop()
{
    m_stopFlag = true;
}

void VyxThread::startThread(QThread::Priority priority)
{
    if (isRunning())
        return;
    m_stopFlag = false;
    start(priority);
}
