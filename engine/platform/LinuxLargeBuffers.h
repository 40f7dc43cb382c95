#pragma once

// Makes glibc give every large buffer (a frame: megabytes) its own mapping, returned
// to the system when freed. Left to itself, glibc raises its mapping threshold
// after the first large buffer is freed and then serves frames from per-thread
// heaps, which the many threads that make and free frames keep fragmented: the
// resident memory grows far beyond the frames alive. Once per process; any thread.
void mapLargeBuffersSeparately();
