// Placing dialogs over their main window.
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

void centreOver(QWidget *window, const QWidget *over)
{
    if (window == nullptr || over == nullptr || !over->isVisible() || over->isMinimized())
        return;
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QRect target = over->frameGeometry();
    QRect placed(QPoint(0, 0), window->size());
    placed.moveCenter(target.center());
    // Keep the title bar reachable when the main window sits near a screen edge.
    if (QScreen *screen = QGuiApplication::screenAt(target.center())) {
        const QRect available = screen->availableGeometry();
        placed.moveLeft(qBound(available.left(), placed.left(), qMax(available.left(), available.right() - placed.width() + 1)));
        placed.moveTop(qBound(available.top(), placed.top(), qMax(available.top(), available.bottom() - placed.height() + 1)));
    }
    window->move(placed.topLeft());
}

}  // namespace WindowPlacement
