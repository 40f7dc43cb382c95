#pragma once

#include "TamselForm.h"

#include <QElapsedTimer>
#include <QVariant>
#include <QWidget>

class CookieJar;
class FramelessDragFilter;
class QMenu;
class QNetworkReply;
class QWebFrame;

// The launcher's only window: a frameless, self-drawn window that shows the
// service's portal under a title bar of its own. Portal pages drive it through
// their script object; while a page reports a room, the publish button starts
// the capturer for that room.
class Tamsel : public QWidget
{
    Q_OBJECT

public:
    explicit Tamsel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Tamsel() override;

    // Whether the cursor lies in a resize band or the caption zone.
    bool HitTestFrame() const;

    // What a portal page may ask for, through its script object.
    void OpenWindow(QVariant url);
    void Exit();
    void HomePage();
    void Max();
    void ErrorPage();
    void OnMic(QVariant roomId, QVariant userId, QVariant pwd);

    const TamselForm &form() const { return ui; }

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void JavaScriptWindowObjectCleared();
    void LoadFinished(bool ok);
    void LoadStarted();
    void TitleBarClicked();
    void PublishClicked();
    void MenuAboutTrigger();
    void MenuHelpTrigger();
    void MenuUpdateTrigger();
    void MenuMoreTrigger();
    void HttpResponseFinished(QNetworkReply *reply);
    void MainFrameLoadFailed(const QUrl &failedUrl);
    void FrameCreated(QWebFrame *frame);
    void UpdateClipboardAccess();

private:
    void buildOptionMenu();
    void setFrameMargin(int marginPx);
    void endPublishOffer();
    void queueErrorPage();
    void reportCapturerNotStarted();

    TamselForm ui;
    QMenu *m_optionMenu = nullptr;
    FramelessDragFilter *m_dragFilter = nullptr;
    QString m_lastHttpUrl;  // the last main-page address requested over http(s)
    // Counts the main-page loads over http(s); a failed load shows the error page
    // once, however many signs of its failure arrive.
    quint64 m_httpLoadSerial = 0;
    quint64 m_errorPageSerial = 0;

    // The publish offer: the room the portal reports, and who may publish there.
    QString m_roomId;
    QString m_userId;
    QString m_pwd;  // held in memory only: never logged, stored or put on a command line
    int m_micTimerId = -1;
    QElapsedTimer m_micClock;  // monotonic; restarted by every report
};
