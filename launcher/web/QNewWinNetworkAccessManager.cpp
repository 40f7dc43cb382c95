// Network access of a hidden new-window view, which loads nothing.
#include "QNewWinNetworkAccessManager.h"

#include <QNetworkRequest>

QNewWinNetworkAccessManager::QNewWinNetworkAccessManager(QObject *parent) : QNetworkAccessManager(parent)
{
}

QNetworkReply *QNewWinNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest &,
                                                          QIODevice *)
{
    // An address without a scheme: the base class answers "protocol unknown" at
    // once, without touching the network.
    return QNetworkAccessManager::createRequest(operation, QNetworkRequest(QUrl()), nullptr);
}
