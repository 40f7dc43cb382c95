#pragma once

class QWidget;

// Where the capturer's dialogs appear: over the window the user is looking at, not
// at the screen's centre (which can be a different monitor, or under the tray).
namespace WindowPlacement {

// Moves the not yet shown window so that its centre lies on the centre of over;
// with no visible over it is left where the window system puts it. A window with no
// size of its own gets its size hint first, so the centre is the one it will have.
void centreOver(QWidget *window, const QWidget *over);

}  // namespace WindowPlacement
