// Registers the launcher's compiled-in resources.
#include "LauncherResources.h"

#include <QtGlobal>

static void registerLauncherResources()
{
    Q_INIT_RESOURCE(launcher_resources);
}

void initLauncherResources()
{
    // The local static is initialised only once, so later calls skip the registration.
    static const bool registered = (registerLauncherResources(), true);
    Q_UNUSED(registered);
}
