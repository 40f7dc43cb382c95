#pragma once

#include <QString>

class VyxAudioCapture;
class VyxEncoderThread;
class VyxImageCaptureThread;
class VyxRtmpSendThread;

// The publishing pipeline of the engine, built and torn down in the order of the
// start and stop of publishing: encoder set-up, audio start against the default
// input, the publishing thread to the given URL, the image-capture thread
// registered in the context; then encoder and image capture start. The composed
// frames come from whatever scene the caller has registered with setSceneWidget.
// Encoder and audio settings are read from the settings store, as the start does.
class EnginePipeline
{
public:
    EnginePipeline() = default;
    ~EnginePipeline();
    EnginePipeline(const EnginePipeline &) = delete;
    EnginePipeline &operator=(const EnginePipeline &) = delete;

    // False with *why set when the encoder or the audio capture cannot start
    // (whatever was made is torn down again).
    bool start(const QString &url, QString *why);
    // Stops every thread in the stop order and frees the queue and the headers.
    void stop();

private:
    VyxEncoderThread *m_encoder = nullptr;
    VyxAudioCapture *m_audio = nullptr;
    VyxRtmpSendThread *m_send = nullptr;
    VyxImageCaptureThread *m_capture = nullptr;
};
