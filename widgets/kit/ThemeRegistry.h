#pragma once

#include <QList>

class ThemedWidgetBase;
class WidgetColorAdapter;

// The process-wide registries of themed windows and colour adapters, in order of
// construction. They do not own their entries; each entry adds itself when its
// base is built and removes itself when its base is destroyed. GUI thread only.
QList<ThemedWidgetBase *> &themedWidgets();
QList<WidgetColorAdapter *> &colorAdapters();

// Makes every registered themed window reread the theme settings. Windows made
// while the walk runs are not visited.
void applyThemeToAll();
