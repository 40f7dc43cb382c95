#pragma once

#include <QString>
#include <QTemporaryDir>

// Points the per-user data and configuration folders (XDG_DATA_HOME,
// XDG_CONFIG_HOME) at a fresh temporary folder for the life of the object. Make it
// before the application object, so every settings and data path of the test
// lands there and nothing of the real user is read or written.
class PrivateUserFolders
{
public:
    PrivateUserFolders();
    QString dataHome() const { return m_root.path() + QStringLiteral("/data"); }
    QString configHome() const { return m_root.path() + QStringLiteral("/config"); }

private:
    QTemporaryDir m_root;
};
