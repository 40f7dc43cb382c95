#include "VyxShownScene.h"

#include <atomic>

namespace {
std::atomic<VyxShownScene *> g_sceneWidget{nullptr};
}

void setSceneWidget(VyxShownScene *scene)
{
    g_sceneWidget = scene;
}

VyxShownScene *sceneWidget()
{
    return g_sceneWidget.load();
}
