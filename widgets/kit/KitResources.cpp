// Registers the kit's compiled-in images.
#include "KitResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must stand outside any namespace; calling it also makes the
// linker keep the resource object of the static library.
static void initOstroImages()
{
    Q_INIT_RESOURCE(ostro_images);
}

void initKitResources()
{
    static const bool done = (initOstroImages(), true);
    Q_UNUSED(done);
}
