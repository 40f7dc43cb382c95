#pragma once

// Registers the launcher's compiled-in resources (":/Tamsel/..."); safe to call more than once.
void initLauncherResources();
