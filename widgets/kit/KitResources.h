#pragma once

// Registers the compiled-in images (":/images/...") of the kit's static resource
// library. Safe to call any number of times.
void initKitResources();
