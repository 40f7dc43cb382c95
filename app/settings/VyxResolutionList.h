#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

// The list of output resolutions in "res.ini", looked up in the current working
// directory (a capturer started by the launcher inherits the launcher's).
class VyxResolutionList
{
public:
    struct Item
    {
        QString text;   // width, two blanks, height
        QVariant size;  // the value as the ini reader returns it; stored unchanged
    };

    static const char kFileName[];

    // One item per key of the form width "_" height, in the ini reader's key
    // order (alphabetical); other keys are skipped. Empty when there is no file.
    static QVector<Item> load(const QString &path = QString::fromLatin1(kFileName));
};
