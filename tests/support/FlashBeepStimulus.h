#pragma once

#include <QRect>

#include <atomic>
#include <cstdint>
#include <thread>

struct pa_simple;
struct xcb_connection_t;

// The live twin of the flash-and-beep clip, for a screen area against the
// microphone: a window on the X screen turns white at the start of every second
// while a beep plays into the audio server's default sink, whose monitor is the
// microphone of the private session. The sound is written in 5 ms blocks; the
// flash is timed to the moment the beep's first sample reaches the sink (the
// stream's latency, which the audio server reports, taken into account), so the
// stimulus itself is in sync within a millisecond or two.
class FlashBeepStimulus
{
public:
    FlashBeepStimulus() = default;
    ~FlashBeepStimulus();
    FlashBeepStimulus(const FlashBeepStimulus &) = delete;
    FlashBeepStimulus &operator=(const FlashBeepStimulus &) = delete;

    // Opens the sound stream and plays silence into the sink: the audio server
    // sets the sink's timing by its streams, so a stream that joined in the middle
    // of a broadcast would change when the microphone hears sound. False with *why
    // set when the stream cannot be made. Called by start() when not done before.
    bool openSound(QString *why);
    // Shows the window and begins the flashes and beeps. False with *why set when
    // the window or the sound stream cannot be made.
    bool start(const QRect &windowRect, QString *why);
    void stop();

private:
    void writeSound();
    void flashOnTime();
    void paint(bool white);

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_window = 0;
    uint32_t m_whitePixel = 0;
    uint32_t m_blackPixel = 0;
    pa_simple *m_sound = nullptr;
    std::thread m_writer;
    std::thread m_flasher;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_beeping{false};  // silence until start()
    // Steady time (steadyNowUs) of the next beep's start as the sink plays it; 0 none.
    std::atomic<int64_t> m_nextFlashUs{0};
};
