/*
 * Ignores SIGPIPE process-wide, so writing to a closed socket returns an error instead.
 */
#include "VyxProcessSetup.h"

#include <csignal>

void VyxProcessSetup::apply()
{
    std::signal(SIGPIPE, SIG_IGN);
}
