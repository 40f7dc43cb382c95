#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One HTTP request as the demo service received it.
struct DemoHttpRequest
{
    QByteArray method;
    QByteArray rawTarget;                     // path and query exactly as sent
    QString path;                             // decoded path, without the query
    QByteArray rawQuery;                      // the query exactly as sent
    QList<QPair<QString, QString>> query;     // names and values, fully decoded
    bool signatureValid = false;              // web-API endpoints: the signature matched

    QString queryValue(const QString &name) const
    {
        for (const auto &item : query) {
            if (item.first == name)
                return item.second;
        }
        return QString();
    }
};
