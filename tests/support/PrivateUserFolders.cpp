/*
 * Makes both folders and exports them as XDG_DATA_HOME and XDG_CONFIG_HOME.
 */
#include "PrivateUserFolders.h"

#include <QDir>

PrivateUserFolders::PrivateUserFolders()
{
    QDir().mkpath(dataHome());
    QDir().mkpath(configHome());
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
}
