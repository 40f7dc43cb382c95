#pragma once

#include "ThemedWidgetBase.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSystemTrayIcon>

#include <memory>

class MSkinChangerWidget;
class NcFramelessHelper;
class QLabel;
class VyxMainWindowForm;
class VyxPublishPipeline;
class VyxSceneWidget;
class VyxSourceAbstract;

// The capturer's main window: a frameless themed window with the kit's title bar,
// the scene page, the row of add-source and publishing buttons, a status line with
// the version and the live statistics, and a tray icon. Worker threads report
// errors to it through errorInfo.
class VyxMainWindow : public QMainWindow, public ThemedWidgetBase
{
    Q_OBJECT

public:
    explicit VyxMainWindow(QWidget *parent = nullptr);
    // Stops publishing first; the scene page then stops its composition threads.
    ~VyxMainWindow() override;

    QSystemTrayIcon *trayIcon() const { return tray; }
    VyxSceneWidget *scenePage() const { return sceneWidget; }
    MSkinChangerWidget *skinChanger() const;

    // The window size for an output resolution; invalid when the window keeps its
    // form's size and stays resizable.
    static QSize fixedSizeFor(const QSize &outputResolution);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void onMin();
    void onMax();
    void onClose();
    void onAbout();
    void onSettins();
    void onDoubleClicked();
    void onSkin();
    void onMenu();
    void onShow();
    void onTabBarCurrentChanged(int index);
    void activated(QSystemTrayIcon::ActivationReason reason);
    void onEncodeStart();
    void onEncodeStop();
    void onAddCamera();
    void onAddWindowGrab();
    void onDesktopSelected(QRect rect);
    void onDesktopGrabDestroy();
    void onAddPic();
    void onAddFileSource();
    void onAddTextSource();
    void onAddMedia();
    void onStatus(int audioKbps, int videoKbps, int fps, qlonglong sendDataCount);
    void settingChanged();
    void errorInfo(QString info);

private:
    void setSprites();
    void setToolTips();
    void connectControls();
    void createTrayIcon();
    void buildStatusBar();
    void addPage(QWidget *page, const QPixmap &icon, const QString &text);
    // Hides the window to the tray when the user asked for that and a tray exists;
    // minimises it otherwise, so it can always come back.
    void minimiseOrHideToTray();
    // Adds the source to the shown scene's editor. With a label, the item shows it
    // while it has no picture, and a source still without one a few seconds later
    // is reported with its label and the likely cause.
    void addToShownScene(VyxSourceAbstract *source, const QString &label = QString(),
                         const QString &failureCause = QString());
    void reportIfNoPicture(VyxSourceAbstract *source, const QString &label, const QString &failureCause);
    // Start button sprite and "status", stop button state: stopped, publishing or paused.
    void showPublishState(int state);

    std::unique_ptr<VyxMainWindowForm> form;
    QSystemTrayIcon *tray = nullptr;
    std::unique_ptr<NcFramelessHelper> framelessHelper;
    std::unique_ptr<VyxPublishPipeline> pipeline;  // one start of publishing at a time
    QPointer<MSkinChangerWidget> skinWindow;  // no parent; made on first use and kept
    QLabel *statusLabel = nullptr;
    VyxSceneWidget *sceneWidget = nullptr;
};
