#pragma once

#include <QColor>
#include <QPixmap>

class QPainter;
class QWidget;

// Mix-in of every top-level window of the capturer: paints the window's own frame
// (the windows are frameless) and keeps the theme values of setting.ini. The
// window passes itself as owner; it is registered for applyThemeToAll from the end
// of this base's construction to the start of its destruction.
class ThemedWidgetBase
{
public:
    explicit ThemedWidgetBase(QWidget *owner);
    virtual ~ThemedWidgetBase();

    // Rereads the four theme keys and schedules a repaint of the owner.
    virtual void reloadTheme();

    // Paints the frame over the owner's whole rectangle: the blue band of
    // topHeight rows, the white body, the grey band of bottomHeight rows and the
    // dark outline.
    void paintFrame(QPainter *painter);

    ThemedWidgetBase(const ThemedWidgetBase &) = delete;
    ThemedWidgetBase &operator=(const ThemedWidgetBase &) = delete;

protected:
    int topHeight;
    int sideMargin;  // kept for the windows; nothing paints with it
    int bottomHeight;
    QWidget *const owner;
    QPixmap backgroundPixmap;  // alpha already scaled by aeroAlpha
    QColor backgroundColor;    // alpha set to aeroAlpha
    int aeroAlpha;
    int widgetAlpha;
};
