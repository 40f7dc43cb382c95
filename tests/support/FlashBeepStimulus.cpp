/*
 * Drives a flash-and-beep stimulus with two threads. writeSound feeds a playback stream in fixed
 * blocks, silence until m_beeping is set and periodic beeps after that. For each beep start it
 * stores in m_nextFlashUs the steady time at which the sink will play it. flashOnTime polls that
 * value, paints the X window white at that time and paints it black again one flash length later.
 * openSound may run before start so that the stream is already playing.
 */
#include "FlashBeepStimulus.h"

#include "AvSyncProbe.h"
#include "VyxStreamClock.h"

#include <QString>

#include <pulse/error.h>
#include <pulse/simple.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <algorithm>
#include <vector>

namespace {
const int kRate = 44100;
const int kChannels = 2;
const int kBlockFrames = 220;           // 5 ms per write
const int kTargetLatencyFrames = 882;   // 20 ms queued in the server at most
const double kBeepAmplitude = 16000.0;
const int kFlashPollUs = 300;
}

FlashBeepStimulus::~FlashBeepStimulus()
{
    stop();
}

bool FlashBeepStimulus::openSound(QString *why)
{
    // Already open, with the writer thread running, so a second call does nothing.
    if (m_sound != nullptr)
        return true;
    pa_sample_spec format;
    format.format = PA_SAMPLE_S16LE;
    format.rate = kRate;
    format.channels = kChannels;
    pa_buffer_attr buffer;
    buffer.maxlength = uint32_t(-1);
    // In bytes: 882 frames × 2 channels × 2 bytes gives a tlength of 3528, and 220 × 4 gives a
    // minreq of 880, so the server asks for about one block at a time.
    buffer.tlength = uint32_t(kTargetLatencyFrames * kChannels * 2);
    buffer.prebuf = uint32_t(-1);
    buffer.minreq = uint32_t(kBlockFrames * kChannels * 2);
    buffer.fragsize = uint32_t(-1);
    int error = 0;
    m_sound = pa_simple_new(nullptr, "ostro-sync-stimulus", PA_STREAM_PLAYBACK, nullptr, "beep", &format, nullptr,
                            &buffer, &error);
    if (m_sound == nullptr) {
        *why = QStringLiteral("no sound stream: %1").arg(QString::fromUtf8(pa_strerror(error)));
        return false;
    }
    m_stopping = false;
    m_writer = std::thread([this] { writeSound(); });
    return true;
}

bool FlashBeepStimulus::start(const QRect &windowRect, QString *why)
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        *why = QStringLiteral("no X connection");
        return false;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_whitePixel = screen->white_pixel;
    m_blackPixel = screen->black_pixel;
    m_window = xcb_generate_id(m_connection);
    // Override-redirect keeps the window manager from moving or decorating the window, so it
    // covers exactly windowRect.
    const uint32_t values[] = {m_blackPixel, 1};  // background, override-redirect
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(windowRect.x()),
                      int16_t(windowRect.y()), uint16_t(windowRect.width()), uint16_t(windowRect.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(m_connection, m_window);
    xcb_flush(m_connection);
    if (!openSound(why))
        return false;
    m_flasher = std::thread([this] { flashOnTime(); });
    // Set only after the flasher thread exists, so the first scheduled flash has a thread to pick
    // it up.
    m_beeping = true;
    return true;
}

void FlashBeepStimulus::stop()
{
    // Both flags drop before the joins, so each loop ends at its next check; the stream and the
    // connection are freed only after neither thread can use them.
    m_stopping = true;
    m_beeping = false;
    if (m_writer.joinable())
        m_writer.join();
    if (m_flasher.joinable())
        m_flasher.join();
    if (m_sound != nullptr) {
        pa_simple_free(m_sound);
        m_sound = nullptr;
    }
    if (m_connection != nullptr) {
        if (m_window != 0)
            xcb_destroy_window(m_connection, m_window);
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        m_window = 0;
    }
}

void FlashBeepStimulus::writeSound()
{
    const int64_t periodFrames = int64_t(kRate) * AvSyncProbe::kPeriodMs / 1000;
    const int64_t beepFrames = int64_t(kRate) * AvSyncProbe::kFlashMs / 1000;
    std::vector<int16_t> block(size_t(kBlockFrames * kChannels));
    int64_t written = 0;  // counted from the first block of the beeps
    while (!m_stopping.load()) {
        if (!m_beeping.load()) {
            std::fill(block.begin(), block.end(), int16_t(0));
            int error = 0;
            if (pa_simple_write(m_sound, block.data(), block.size() * sizeof(int16_t), &error) < 0)
                return;
            continue;
        }
        int64_t beepStartInBlock = -1;
        for (int n = 0; n < kBlockFrames; ++n) {
            // written counts frames since beeping began, so each beep starts where written + n is
            // a multiple of the period; with a period of 44100 frames, a block starting at written
            // 44000 starts the beep at n = 100.
            const int64_t inPeriod = (written + n) % periodFrames;
            if (inPeriod == 0)
                beepStartInBlock = n;
            const double value = inPeriod < beepFrames
                                     ? kBeepAmplitude * std::sin(2.0 * M_PI * AvSyncProbe::kBeepHz * inPeriod / kRate)
                                     : 0.0;
            for (int channel = 0; channel < kChannels; ++channel)
                block[size_t(n * kChannels + channel)] = int16_t(value);
        }
        // A beep that begins at frame 0 of the beeping schedules no flash.
        if (beepStartInBlock >= 0 && written > 0) {
            // What is queued now plays first: this block starts after the latency.
            int error = 0;
            const pa_usec_t latencyUs = pa_simple_get_latency(m_sound, &error);
            // Example: at n = 100 the offset into the block is 100 × 1000000 / 44100 = 2267 µs,
            // added after the queued latency.
            m_nextFlashUs = steadyNowUs() + int64_t(latencyUs) + beepStartInBlock * 1000000 / kRate;
        }
        int error = 0;
        if (pa_simple_write(m_sound, block.data(), block.size() * sizeof(int16_t), &error) < 0)
            return;
        written += kBlockFrames;
    }
}

void FlashBeepStimulus::flashOnTime()
{
    int64_t darkAtUs = 0;
    while (!m_stopping.load()) {
        const int64_t nowUs = steadyNowUs();
        const int64_t flashUs = m_nextFlashUs.load();
        // A flash is consumed by resetting the stored time to 0; darkAtUs counts from the
        // scheduled time, not from when the poll noticed it.
        if (flashUs != 0 && nowUs >= flashUs) {
            paint(true);
            m_nextFlashUs = 0;
            darkAtUs = flashUs + AvSyncProbe::kFlashMs * 1000;
        } else if (darkAtUs != 0 && nowUs >= darkAtUs) {
            paint(false);
            darkAtUs = 0;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(kFlashPollUs));
    }
}

void FlashBeepStimulus::paint(bool white)
{
    const uint32_t pixel = white ? m_whitePixel : m_blackPixel;
    xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXEL, &pixel);
    xcb_clear_area(m_connection, 0, m_window, 0, 0, 0, 0);
    xcb_flush(m_connection);
    // A round trip: the server has painted when it answers.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}
