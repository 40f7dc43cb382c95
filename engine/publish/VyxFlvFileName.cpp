/*
 * Builds one recording path from folder, start time and alternative; alternative 0 adds no suffix,
 * 2 adds "-2".
 */
#include "VyxFlvFileName.h"

QString VyxFlvFileName::candidate(const QString &folder, const QDateTime &startTime, int alternative)
{
    QString name = folder + QLatin1Char('/') + startTime.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    if (alternative > 0)
        name += QLatin1Char('-') + QString::number(alternative);
    return name + QStringLiteral(".flv");
}
