#pragma once

#include <QRect>

class VyxSourceAbstract;

// One entry of a scene's composition list: a source (not owned) and its rectangle.
struct VyxSourceItem
{
    VyxSourceAbstract *source = nullptr;
    QRect rect;
};
