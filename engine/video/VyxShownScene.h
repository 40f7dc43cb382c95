#pragma once

class VyxImageProcessThread;

// What the image-capture thread needs of the scene page: the composition thread of
// the scene shown. The scene page implements it and registers itself; engine code
// knows nothing else of it, so the engine does not depend on widgets.
class VyxShownScene
{
public:
    virtual ~VyxShownScene() = default;

    // Called on worker threads: must read only atomic state and never touch a
    // widget. Null when no scene is shown.
    virtual VyxImageProcessThread *currentProcessThread() = 0;
};

// The process-wide scene page; null until one registers. Registered on the GUI
// thread before publishing starts and cleared before the page is destroyed.
void setSceneWidget(VyxShownScene *scene);
VyxShownScene *sceneWidget();
