#pragma once

#include <QNetworkAccessManager>

// Network access of a hidden new-window view. Its page loads nothing, so any
// request that still reaches it is answered locally with an error and never sent.
class QNewWinNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit QNewWinNetworkAccessManager(QObject *parent);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;
};
