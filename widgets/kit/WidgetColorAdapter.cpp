// Mix-in for widgets that adjust themselves after every stylesheet rebuild.
#include "WidgetColorAdapter.h"

#include "ThemeRegistry.h"

WidgetColorAdapter::WidgetColorAdapter()
{
    colorAdapters().append(this);
}

WidgetColorAdapter::~WidgetColorAdapter()
{
    colorAdapters().removeAll(this);
}

void WidgetColorAdapter::updateColor()
{
}
