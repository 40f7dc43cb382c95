#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

class QSettings;

// One row of the built-in defaults: only the window's and the theme's keys.
struct MOptionDefault
{
    QString key;
    QVariant value;
};

// The settings store over setting.ini next to the executable. Group and key names
// are matched without regard to case (Qt's ini backend is case-sensitive on
// Linux), reusing the spelling already in the file; the defaults are found only
// by the exact key. Every write reaches the file before the call returns.
class MOption : public QObject
{
public:
    static MOption *instance();

    QVariant getOption(const QString &key, const QString &group);
    QVariant getOption(const int &keyIndex, const int &groupIndex);
    void setOption(const QVariant &value, const QString &key, const QString &group);
    void setOption(const QVariant &value, const int &keyIndex, const int &groupIndex);

    QString filePath() const;

    // For tests: forget what was read and read the file again (after editing it by hand).
    void reload();

    static const int kDefaultCount = 18;
    static const int kGroupCount = 2;
    static const MOptionDefault *defaultsTable();   // kDefaultCount rows
    static QString groupName(int groupIndex);        // empty when out of range
    static QString keyName(int keyIndex);            // empty when out of range

private:
    MOption();
    QSettings *openFile();
    // The spelling under which group/key is stored, matched without regard to case;
    // false when the file holds no such key. Under m_lock.
    bool findStored(const QString &group, const QString &key, QString *storedGroup, QString *storedKey) const;
    QString spellingOfGroup(const QString &group) const;           // under m_lock
    void removeOtherSpellings(const QString &group, const QString &key);  // under m_lock

    // m_lock guards m_settings: every group-enter, access and group-leave sequence.
    QMutex m_lock;
    QSettings *m_settings;
    QHash<QString, QVariant> m_defaults;
};
