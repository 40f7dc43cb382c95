#pragma once

#include <atomic>
#include <cstdint>

struct xcb_connection_t;

// One System V shared-memory segment attached to the X server, into which the
// server writes screen grabs. It is counted: the grabber holds it while attached,
// and every image made over its bytes holds it until the image is let go, so an
// image may outlive the grabber and its thread. The segment is marked for removal
// as soon as the server has attached it, so the system frees it with the last
// detach even when the process dies.
class X11ShmSegment
{
public:
    // Creates and attaches a segment of bytes; null when the system or the server
    // refuses (the caller then grabs through the connection).
    static X11ShmSegment *create(xcb_connection_t *connection, int bytes);

    uint32_t serverId() const { return m_serverId; }
    uint8_t *data() const { return m_data; }
    int bytes() const { return m_bytes; }

    // Lent to an image: not written again until the image lets go.
    bool isLent() const { return m_lent.load(); }
    void lend();
    // QImage's cleanup function for an image made over a lent segment.
    static void giveBack(void *segment);

    // The grabber lets go: detaches it from the server (on the grabber's thread).
    void detach(xcb_connection_t *connection);

private:
    X11ShmSegment() = default;
    ~X11ShmSegment();
    void unref();

    std::atomic<int> m_refs{1};
    std::atomic<bool> m_lent{false};
    uint8_t *m_data = nullptr;
    int m_bytes = 0;
    uint32_t m_serverId = 0;
};
