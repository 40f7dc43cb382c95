#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class NcFramelessHelper;
class QHBoxLayout;
class QLabel;
class QPushButton;
class VyxWindowsCaptureSource;

// The red frame on the desktop that marks what a screen-area source captures. The
// user moves and resizes it by its title strip and border; its middle is cut out of
// the window (a window mask), so the grab sees the desktop beneath and clicks there
// reach the windows beneath, with or without a compositor. Start begins capturing,
// stop removes the source from its scene, exit or closing does that and closes the
// frame. The frame closes itself when its source's thread ends or the source is
// deleted elsewhere (for example in the layout editor).
//
// Use in the add-screen action:
//   auto *frame = new DesktopGrabber;  connect(frame, &QObject::destroyed, ...);
//   frame->setSource(source);  editor->addSource(source, 0, 0, 640, 480);  frame->show();
class DesktopGrabber : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopGrabber(QWidget *parent = nullptr);
    ~DesktopGrabber() override;

    // Once, right after construction. Not owned.
    void setSource(VyxWindowsCaptureSource *source);
    VyxWindowsCaptureSource *source() const;

    // The capture area (the transparent middle) in desktop coordinates.
    QRect captureRect() const;

public slots:
    void on_start_clicked();
    void on_stop_clicked();
    void on_exit_clicked();
    void onSourceFinished();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void fitStripToButtons(QHBoxLayout *stripLayout);
    void cutOutCaptureArea();
    void sendCaptureRect();

    QWidget *m_titleStrip = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QLabel *m_captureArea = nullptr;
    NcFramelessHelper *m_mover = nullptr;
    // The source may be deleted by its layout editor while the frame is open.
    QPointer<VyxWindowsCaptureSource> m_source;
};
