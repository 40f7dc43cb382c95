#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QSize>
#include <QString>

class VyxAudioCapture;
class VyxEncoderThread;
class VyxImageCaptureThread;
class VyxRtmpSendThread;

// One start of publishing: the video encoder thread, the audio capture, the
// publishing thread and the image-capture thread, built in that order by start() and
// stopped, freed and forgotten by stop() (image capture, publishing, encoder, audio;
// then the queue and the stream headers). The scenes' composition threads are not
// touched. Problems are reported to the main window's errorInfo(QString), queued.
//
// The main window's slots with it:
//   onEncodeStart:  status 0: publishPaused = false; room dialog; if accepted with a URL:
//                     if (m_pipeline.start(url)) { buttons to "publishing" }
//                   status 1/2: VyxPublishPipeline::setPaused(true / false)
//   onEncodeStop:   m_pipeline.stop(); buttons to "stopped"
//   errorInfo(t):   VyxPublishPipeline::showErrorAfterQueuedStop(this, t);
//   onStatus(...):  statusLabel->setText(m_pipeline.statusLine(a, v, fps, sent));
// and once: connect(&m_pipeline, &VyxPublishPipeline::status, this, &VyxMainWindow::onStatus).
class VyxPublishPipeline : public QObject
{
    Q_OBJECT

public:
    // threadParent becomes the parent of the encoder and publishing threads (the main
    // window); it may be null.
    explicit VyxPublishPipeline(QObject *threadParent = nullptr);
    ~VyxPublishPipeline() override;

    // Builds the pipeline for the room's publishing URL and starts it. False, with
    // nothing left running and the reason posted to errorInfo, when the video encoder
    // cannot be set up or its picture size differs from the size the shown scene
    // composes at. A failing audio start is posted too, but publishing goes on (the
    // error box's stop ends it).
    bool start(const QString &publishUrl);
    // Stops and frees whatever runs; with nothing running it does nothing.
    void stop();
    bool isRunning() const { return m_encoder != nullptr; }

    // Pause freezes the composed picture; capture, sound, encoding and publishing go on.
    static void setPaused(bool paused);

    // The status line: byte rates as kbit/s, the frame rate and the bytes sent.
    static QString statusText(int audioBytesPerSecond, int videoBytesPerSecond, int fps, qint64 sentBytes);
    // The same, followed by what the lecturer must know while it lasts, each only
    // when there is something to say: the video frames dropped because the network
    // could not keep up, those the encoder skipped to catch up, and why the
    // recording stopped or never started.
    static QString statusText(int audioBytesPerSecond, int videoBytesPerSecond, int fps, qint64 sentBytes,
                              qint64 droppedForNetwork, qint64 skippedByEncoder, const QString &recordingProblem);
    // The status line of this broadcast: the statistics with its counters and its
    // recording problem.
    QString statusLine(int audioBytesPerSecond, int videoBytesPerSecond, int fps, qint64 sentBytes) const;

    // The body of the main window's errorInfo: the window's onEncodeStop() is queued
    // first, so the pipeline stops while the box is still open, then the box is shown
    // (modal). Each report shows its own box and queues its own stop.
    static void showErrorAfterQueuedStop(QObject *window, const QString &info);

signals:
    // The publishing thread's statistics (bytes per second, frames per second, bytes).
    void status(int audioKbps, int videoKbps, int fps, qint64 sendDataCount);

private slots:
    void onRecordingProblem(const QString &text);

private:
    bool setUpEncoder();
    bool compositionMatchesEncoder();
    void startAudio();
    void startPublishing(const QString &publishUrl);
    void startImageCapture();

    QObject *m_threadParent;
    VyxEncoderThread *m_encoder = nullptr;
    VyxAudioCapture *m_audio = nullptr;
    VyxRtmpSendThread *m_send = nullptr;
    VyxImageCaptureThread *m_capture = nullptr;
    QString m_recordingProblem;   // this broadcast's, shown until the next start
};

// A byte count as the status line shows it: "1023 B", "1 KB", "1.0 MB", "1.00 GB",
// "1.000 TB", in the default locale's notation.
QString formatBytes(qint64 bytes);
