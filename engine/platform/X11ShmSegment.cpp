/*
 * Makes System V segments the X server attaches over xcb, and counts their holders so the mapping
 * goes only after the grabber and every lent image let go.
 */
#include "X11ShmSegment.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

X11ShmSegment *X11ShmSegment::create(xcb_connection_t *connection, int bytes)
{
    // Owner-only: no other user may read the screen through it.
    const int shmId = shmget(IPC_PRIVATE, size_t(bytes), IPC_CREAT | 0600);
    if (shmId < 0)
        return nullptr;
    void *address = shmat(shmId, nullptr, 0);
    // shmat signals failure with (void *)-1; the unattached id is removed so it does not linger.
    if (address == reinterpret_cast<void *>(-1)) {
        shmctl(shmId, IPC_RMID, nullptr);
        return nullptr;
    }
    const uint32_t serverId = xcb_generate_id(connection);
    xcb_generic_error_t *error =
        xcb_request_check(connection, xcb_shm_attach_checked(connection, serverId, uint32_t(shmId), 0));
    // Attached or not, nobody else needs to find it by its id any more.
    shmctl(shmId, IPC_RMID, nullptr);
    // A refused attach leaves only the local mapping to undo.
    if (error != nullptr) {
        std::free(error);
        shmdt(address);
        return nullptr;
    }
    X11ShmSegment *segment = new X11ShmSegment;
    segment->m_data = static_cast<uint8_t *>(address);
    segment->m_bytes = bytes;
    segment->m_serverId = serverId;
    return segment;
}

X11ShmSegment::~X11ShmSegment()
{
    shmdt(m_data);
}

void X11ShmSegment::lend()
{
    m_lent = true;
    // Each lend adds one reference, which giveBack drops, so the image counts as a second holder
    // beside the grabber.
    m_refs.fetch_add(1);
}

void X11ShmSegment::giveBack(void *segment)
{
    X11ShmSegment *self = static_cast<X11ShmSegment *>(segment);
    self->m_lent = false;
    self->unref();
}

void X11ShmSegment::detach(xcb_connection_t *connection)
{
    xcb_shm_detach(connection, m_serverId);
    xcb_flush(connection);
    unref();
}

void X11ShmSegment::unref()
{
    // fetch_sub returns the old count, so 1 means this call dropped the last holder.
    if (m_refs.fetch_sub(1) == 1)
        delete this;
}
