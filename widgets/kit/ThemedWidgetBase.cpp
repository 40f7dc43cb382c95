// Mix-in of every top-level window of the capturer: paints the window's themed frame.
#include "ThemedWidgetBase.h"

#include "MOption.h"
#include "MProgramDir.h"
#include "PixmapWithAlpha.h"
#include "ThemeConfig.h"
#include "ThemeRegistry.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {
// The frame's fixed colours: the band under the title bar, the body, the band at
// the bottom and the outline.
const QColor kBandColor(6, 140, 200);
const QColor kBodyColor(255, 255, 255);
const QColor kBottomBandColor(196, 196, 196);
const QColor kOutlineColor(0, 0, 0, 150);

const char kThemeGroup[] = "theme";
}  // namespace

ThemedWidgetBase::ThemedWidgetBase(QWidget *ownerWindow)
    : topHeight(0), sideMargin(0), bottomHeight(0), owner(ownerWindow), aeroAlpha(0), widgetAlpha(0)
{
    reloadTheme();
    themedWidgets().append(this);
}

ThemedWidgetBase::~ThemedWidgetBase()
{
    themedWidgets().removeAll(this);
}

void ThemedWidgetBase::reloadTheme()
{
    MOption *options = MOption::instance();
    aeroAlpha = options->getOption("AeroTransparent", kThemeGroup).toInt();
    widgetAlpha = options->getOption("WidgetTransparent", kThemeGroup).toInt();

    // Stored as "/theme/saved/x.png", relative to the program folder.
    const QString stored = options->getOption("WindowBGPixmap", kThemeGroup).toString();
    backgroundPixmap = stored.isEmpty() ? QPixmap() : QPixmap(MProgramDir::resolve(stored));
    backgroundPixmap = pixmapWithAlpha(backgroundPixmap, aeroAlpha);

    backgroundColor = ThemeConfig::toColor(options->getOption("WindowBGColor", kThemeGroup));
    if (backgroundColor.isValid())
        backgroundColor.setAlpha(qBound(0, aeroAlpha, 255));

    if (owner != nullptr)
        owner->update();
}

void ThemedWidgetBase::paintFrame(QPainter *painter)
{
    const int w = owner->width();
    const int h = owner->height();
    QPainterPath outline;
    outline.addRoundedRect(0, 0, w - 1, h - 1, 0, 0);
    painter->fillPath(outline, kBandColor);
    painter->fillRect(0, topHeight, w, h - topHeight, kBodyColor);
    painter->fillRect(0, h - bottomHeight, w, bottomHeight, kBottomBandColor);
    painter->strokePath(outline, QPen(kOutlineColor, 1, Qt::SolidLine));
}
