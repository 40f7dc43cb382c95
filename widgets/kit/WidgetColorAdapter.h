#pragma once

// Mix-in for widgets that adjust themselves after every rebuild of the
// application stylesheet. Registered from construction to destruction.
class WidgetColorAdapter
{
public:
    WidgetColorAdapter();
    virtual ~WidgetColorAdapter();

    virtual void updateColor();

    WidgetColorAdapter(const WidgetColorAdapter &) = delete;
    WidgetColorAdapter &operator=(const WidgetColorAdapter &) = delete;
};
