/*
 * Backs the program's options with setting.ini in the program folder and a table of defaults.
 * Reads find a group and key whatever their case, and fall back to the default stored under the
 * exact key name. Writes go to the spelling already stored, then delete every other case spelling
 * of that key so one copy remains, and sync at once. The index overloads turn table indices into
 * names first, and one mutex serialises each lookup, write and reload.
 */
#include "MOption.h"

#include "MProgramDir.h"

#include <QColor>
#include <QDir>
#include <QSettings>
#include <QStringList>

namespace {

// The default table keeps its row numbers: other code addresses rows by index.
// Row 0 is formed from the current directory when the table is first built.
const MOptionDefault *buildDefaults()
{
    static const MOptionDefault table[MOption::kDefaultCount] = {
        {"WindowBGPixmap", QDir::currentPath() + "/theme/saved/recommand/bg2.png"},
        {"WindowBGColor", QColor(100, 178, 226, 255)},
        {"AeroTransparent", 251},
        {"WidgetTransparent", 252},
        {"Recommand", QStringList{"theme/saved/recommand/bg1.png", "theme/saved/recommand/bg2.png",
                                  "theme/saved/recommand/bg3.png", "theme/saved/recommand/bg4.png"}},
        {"WindowBGPixmapType", "bitmap"},
        {"RemeberPasswd", 0},
        {"AutoLogin", 0},
        {"NOTREMIND", 0},
        {"QUITORHIDE", "QuitApp"},
        {"MINTOTRAY", 0},
        {"SHORTCUTS", "Ctrl + H"},
        {"MainWindowBootAutoLogin", 0},
        {"last login", QStringList()},
        {"AverageColor", QColor(100, 178, 226, 255)},
        {"Refresh_Auto", 0},
        {"Refresh_By_Hand", 2},
        {"Refresh_TIME", 5},
    };
    // Static storage keeps the returned pointer valid, and every call returns the same table.
    return table;
}

// Built during static initialisation, before main, as the store's users expect.
const MOptionDefault *const g_defaults = buildDefaults();

QString findIgnoringCase(const QStringList &names, const QString &wanted)
{
    for (const QString &name : names) {
        // The first case-insensitive match in list order wins; an empty result means no match.
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return QString();
}

}  // namespace

const MOptionDefault *MOption::defaultsTable()
{
    // g_defaults is zero-initialised before its initialiser runs, so it can still be null when
    // another file's static initialiser asks; the table is then built here instead.
    return g_defaults != nullptr ? g_defaults : buildDefaults();
}

QString MOption::groupName(int groupIndex)
{
    static const char *const groups[kGroupCount] = {"Main", "Theme"};
    // Out-of-range indices give an empty name, which the index overloads treat as invalid.
    if (groupIndex < 0 || groupIndex >= kGroupCount)
        return QString();
    return QString::fromLatin1(groups[groupIndex]);
}

QString MOption::keyName(int keyIndex)
{
    if (keyIndex < 0 || keyIndex >= kDefaultCount)
        return QString();
    return defaultsTable()[keyIndex].key;
}

MOption *MOption::instance()
{
    // Function-local static: made once, thread-safe, never destroyed.
    static MOption *const store = new MOption;
    return store;
}

MOption::MOption()
    : m_settings(openFile())
{
    const MOptionDefault *table = defaultsTable();
    for (int i = 0; i < kDefaultCount; ++i)
        m_defaults.insert(table[i].key, table[i].value);
}

QSettings *MOption::openFile()
{
    // The program folder is known before the application object exists, so the
    // file is never looked for at the filesystem root.
    auto *settings = new QSettings(MProgramDir::path() + "/setting.ini", QSettings::IniFormat, this);
    // The delivered and hand-edited files are UTF-8 (Chinese folder names); without
    // a codec Qt would read their bytes as Latin-1.
    settings->setIniCodec("UTF-8");
    return settings;
}

QString MOption::filePath() const
{
    return m_settings->fileName();
}

void MOption::reload()
{
    QMutexLocker locker(&m_lock);
    // Drops the cached view so the file is read again; QSettings writes pending changes when
    // destroyed.
    delete m_settings;
    m_settings = openFile();
}

bool MOption::findStored(const QString &group, const QString &key, QString *storedGroup, QString *storedKey) const
{
    // Groups may differ only in case; each is tried until one holds the key in any case. Example:
    // asking Main/AutoLogin of a file with [main] autologin=1 yields main and autologin.
    for (const QString &groupSpelling : m_settings->childGroups()) {
        if (groupSpelling.compare(group, Qt::CaseInsensitive) != 0)
            continue;
        // childKeys lists only the current group's keys, so the group is entered and left around
        // it.
        m_settings->beginGroup(groupSpelling);
        const QString keySpelling = findIgnoringCase(m_settings->childKeys(), key);
        m_settings->endGroup();
        if (!keySpelling.isEmpty()) {
            *storedGroup = groupSpelling;
            *storedKey = keySpelling;
            return true;
        }
    }
    return false;
}

QString MOption::spellingOfGroup(const QString &group) const
{
    const QString found = findIgnoringCase(m_settings->childGroups(), group);
    return found.isEmpty() ? group : found;
}

QVariant MOption::getOption(const QString &key, const QString &group)
{
    QMutexLocker locker(&m_lock);
    // A key missing from the defaults gives an invalid QVariant.
    const QVariant fallback = m_defaults.value(key);  // exact key only, whatever the group
    QString storedGroup;
    QString storedKey;
    if (!findStored(group, key, &storedGroup, &storedKey))
        return fallback;
    m_settings->beginGroup(storedGroup);
    const QVariant value = m_settings->value(storedKey, fallback);
    m_settings->endGroup();
    return value;
}

QVariant MOption::getOption(const int &keyIndex, const int &groupIndex)
{
    const QString key = keyName(keyIndex);
    const QString group = groupName(groupIndex);
    // An unknown index yields an invalid value, not a default.
    if (key.isEmpty() || group.isEmpty())
        return QVariant();
    return getOption(key, group);
}

void MOption::removeOtherSpellings(const QString &group, const QString &key)
{
    for (const QString &otherGroup : m_settings->childGroups()) {
        if (otherGroup.compare(group, Qt::CaseInsensitive) != 0)
            continue;
        m_settings->beginGroup(otherGroup);
        for (const QString &otherKey : m_settings->childKeys()) {
            const bool sameName = otherKey.compare(key, Qt::CaseInsensitive) == 0;
            // The spelling just written survives; other spellings are removed, whether in this
            // group or a differently cased one. Example: after writing [Main] AutoLogin, [main]
            // autologin and [Main] AUTOLOGIN go.
            const bool sameSpelling = otherGroup == group && otherKey == key;
            if (sameName && !sameSpelling)
                m_settings->remove(otherKey);
        }
        m_settings->endGroup();
    }
}

void MOption::setOption(const QVariant &value, const QString &key, const QString &group)
{
    QMutexLocker locker(&m_lock);
    // Write over the stored spelling; a new key goes into the group's existing spelling.
    QString groupSpelling;
    QString keySpelling;
    if (!findStored(group, key, &groupSpelling, &keySpelling)) {
        // No stored key in any case: the key is written as given into the group's stored spelling,
        // or into the given group name when none exists.
        groupSpelling = spellingOfGroup(group);
        keySpelling = key;
    }
    m_settings->beginGroup(groupSpelling);
    m_settings->setValue(keySpelling, value);
    m_settings->endGroup();
    removeOtherSpellings(groupSpelling, keySpelling);
    // Flushes to disk on every write rather than waiting for QSettings to do it later.
    m_settings->sync();
}

void MOption::setOption(const QVariant &value, const int &keyIndex, const int &groupIndex)
{
    const QString key = keyName(keyIndex);
    const QString group = groupName(groupIndex);
    // Unknown indices are ignored without writing anything.
    if (key.isEmpty() || group.isEmpty())
        return;
    setOption(value, key, group);
}
