#pragma once

// Installs the handler of fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL).
// On such a signal it writes a small report (the signal, the faulting address, a
// backtrace and the memory map; never heap contents, so no password or cookie) to
// "dmp/<program>.dmp" beside the executable, readable by its owner only, and then
// lets the process die of the signal as it would have without the handler.
// Call it first in main, before the application object exists.
void installCrashHandler();

// Where the report goes, decided when the handler is installed.
const char *crashReportPath();
