// The list of output resolutions in "res.ini".
#include "VyxResolutionList.h"

#include <QSettings>
#include <QStringList>

const char VyxResolutionList::kFileName[] = "res.ini";

QVector<VyxResolutionList::Item> VyxResolutionList::load(const QString &path)
{
    QVector<Item> items;
    const QSettings file(path, QSettings::IniFormat);
    for (const QString &key : file.allKeys()) {
        // Key "1280_720" gives the text "1280  720"; keys such as "1920x1080" or "a_b_c" do not
        // split into two parts and are skipped, while "_720" keeps an empty width.
        const QStringList parts = key.split(QLatin1Char('_'));   // empty parts kept
        if (parts.size() != 2)
            continue;
        items.append({parts.at(0) + QStringLiteral("  ") + parts.at(1), file.value(key)});
    }
    return items;
}
