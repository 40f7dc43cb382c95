#pragma once

#include <atomic>

// The process-wide pause flag: set and cleared by the publishing control on the GUI
// thread, read by every composition thread and layout editor. While it is set the
// composed frames stay frozen; capture, audio, encoding and publishing go on.
extern std::atomic<bool> publishPaused;
