#pragma once

// SIGTERM, SIGINT and SIGHUP end the event loop instead of the process, so the main
// window's destruction stops publishing (the recording ends on a whole tag) and the
// single-instance guard is released. Call once, after the application object exists.
void quitEventLoopOnTerminationSignals();
