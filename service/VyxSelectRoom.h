#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class VyxSelectRoomForm;

// The room chooser's form: fetches the service's time (the time stamp of the
// signed requests that follow), then the user's rooms, and on OK checks that the
// chosen room is free before accepting the enclosing dialog.
class VyxSelectRoom : public QWidget
{
    Q_OBJECT

public:
    explicit VyxSelectRoom(QWidget *parent = nullptr);
    ~VyxSelectRoom() override;

    void showStatus(const QString &text);
    QString publishUrl() const { return m_publishUrl; }

    Q_INVOKABLE void getRoomList();

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void okClicked();
    void netReply(QNetworkReply *reply);
    void roomListReply(QNetworkReply *reply);
    void roomStatusReply(QNetworkReply *reply);
    void roomTimeStampReply(QNetworkReply *reply);

private:
    void sendRequest(const QString &url, const char *requestType);
    void stopTimer();
    // True on success; otherwise the message to show (empty: "Server error...").
    bool parseRoomList(const QString &body, QString *message);
    bool parseRoomStatus(const QString &body, QString *message);
    void showCritical(const QString &text);
    // Widens the dialog so the list shows its widest entry; every entry also
    // carries its full text as tool tip, for a name longer than the screen allows.
    void fitListToEntries();

    std::unique_ptr<VyxSelectRoomForm> m_form;
    QPointer<QNetworkReply> m_pendingReply;  // not owned; null when nothing is pending
    QNetworkAccessManager *m_network;        // child of this widget
    int m_timerId = -1;
    QString m_publishUrl;
    // Where the chooser was placed when it was shown: while the window manager
    // frames it, the position Qt reports may for a moment be 0,0.
    QRect m_placed;
};
