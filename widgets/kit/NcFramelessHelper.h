#pragma once

#include "FramelessMoverState.h"

#include <QObject>

class QWidget;

// Moves and resizes frameless windows with the mouse: a left-button press within
// borderWidth pixels of an edge resizes that edge or corner, a press anywhere else
// moves the window, and the cursor shows the edge under the pointer. Installed as
// an event filter that never consumes an event. Works the same on X11 with or
// without a window manager. GUI thread only.
class NcFramelessHelper : public QObject
{
public:
    explicit NcFramelessHelper(QObject *parent = nullptr);
    // Restores every window still attached.
    ~NcFramelessHelper() override;

    void attachTo(QWidget *window);
    void detachFrom(QWidget *window);

    void setMovable(bool movable);
    bool isMovable() const;
    void setResizable(bool resizable);
    bool isResizable() const;
    void useRubberBandOnMove(bool use);
    bool isUsingRubberBandOnMove() const;
    void useRubberBandOnResize(bool use);
    bool isUsingRubberBandOnResize() const;

    // Width of the edge bands in pixels, shared by all movers; negative values are ignored.
    static void setBorderWidth(int width);
    static int borderWidth();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void forgetDestroyedWindow(QObject *window);
    void updateRubberBands();

    FramelessMoverState state;
};
