/*
 * Defines the single process-wide pause flag, which starts cleared so composition runs.
 */
#include "VyxPublishPause.h"

std::atomic<bool> publishPaused{false};
