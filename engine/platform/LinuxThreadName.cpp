/*
 * Gives the calling thread a kernel name at most once, tracked per thread.
 */
#include "LinuxThreadName.h"

#include <pthread.h>

void nameCallingThreadOnce(const char *name)
{
    thread_local bool named = false;
    if (named)
        return;
    named = true;
    pthread_setname_np(pthread_self(), name);
}
