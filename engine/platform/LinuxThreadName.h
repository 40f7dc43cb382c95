#pragma once

// Names the calling thread for the kernel (top -H, /proc/<pid>/task/*/comm, a
// debugger), once per thread: for threads a library starts and calls us on (libvlc's
// video and audio output), which would otherwise carry the program's name. Linux
// keeps 15 characters.
void nameCallingThreadOnce(const char *name);
