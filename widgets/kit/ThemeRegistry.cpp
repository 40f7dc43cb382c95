// The process-wide registries of themed windows and colour adapters.
#include "ThemeRegistry.h"

#include "ThemedWidgetBase.h"

namespace {
// Made by static initialisation, before main, like the rest of the start-up state.
QList<ThemedWidgetBase *> g_themedWidgets;
QList<WidgetColorAdapter *> g_colorAdapters;
}  // namespace

QList<ThemedWidgetBase *> &themedWidgets()
{
    return g_themedWidgets;
}

QList<WidgetColorAdapter *> &colorAdapters()
{
    return g_colorAdapters;
}

void applyThemeToAll()
{
    const QList<ThemedWidgetBase *> windows = themedWidgets();  // a copy: reloads may add windows
    for (ThemedWidgetBase *window : windows)
        window->reloadTheme();
}
