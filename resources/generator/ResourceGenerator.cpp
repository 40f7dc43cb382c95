// Draws the kit's delivered pictures at build time: the title bar sprites of the
// default theme, the logo and the check box indicators. Everything is painted
// from shapes (no fonts), so the output is the same on every machine.
//
// usage: ostro_resgen THEME_DIR IMAGES_DIR

#include "SkinPictures.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <cstdio>
#include <functional>

namespace {

// A title bar sprite column: wide enough for a comfortable hit area, 27 rows so
// the bar (5 px margins around a borderless tool button 3 px taller than its
// icon) comes out 40 px tall, the height of the main window's blue band.
const int kTitleColumnWidth = 30;
const int kTitleColumnHeight = 27;
// The logo's columns are square; the title bar expects 24 x 24.
const int kLogoSize = 24;
// Check box indicators match the default 16 px indicator of the stylesheet.
const int kCheckSize = 16;

// This is the blue of a check box's hover border and of its checked fill.
const QColor kBrandBlue(6, 140, 200);

// The enum order is the left-to-right column order of every sprite, and ColumnCount sets the
// sprite width. Title sprites come out 4 x 30 = 120 px wide and the logo 4 x 24 = 96 px, so
// readers must use the same order.
enum Column { Normal, Hover, Pressed, Disabled, ColumnCount };

using Glyph = std::function<void(QPainter &, const QRectF &)>;

struct ColumnLook
{
    QColor background;  // invalid: no background
    QColor glyph;
};

// The danger flag only changes the Hover and Pressed backgrounds, turning them red. Normal and
// Disabled have no background and differ only in glyph alpha, 235 against 90.
ColumnLook titleLook(Column column, bool danger)
{
    switch (column) {
    case Hover:
        return {danger ? QColor(232, 72, 72) : QColor(255, 255, 255, 56), QColor(255, 255, 255)};
    case Pressed:
        return {danger ? QColor(196, 43, 43) : QColor(0, 40, 70, 70), QColor(255, 255, 255)};
    case Disabled:
        return {QColor(), QColor(255, 255, 255, 90)};
    default:
        return {QColor(), QColor(255, 255, 255, 235)};
    }
}

// Every title glyph uses this 1.6 px pen with round caps and joins.
QPen glyphPen(const QColor &color)
{
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Paints the same glyph once per column. A background, when the look has one, is a rounded
// rectangle inset by 1 px. For example, the Pressed column spans x 60–90, its centre is (75,
// 13.5), and its glyph box covers 70–80 by 8.5–18.5.
QImage titleSprite(const Glyph &glyph, bool danger)
{
    QImage sprite(kTitleColumnWidth * ColumnCount, kTitleColumnHeight, QImage::Format_ARGB32_Premultiplied);
    // QImage memory starts uninitialised; the fill makes columns without a background see-through.
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int c = 0; c < ColumnCount; ++c) {
        const ColumnLook look = titleLook(Column(c), danger);
        const QRectF cell(c * kTitleColumnWidth, 0, kTitleColumnWidth, kTitleColumnHeight);
        if (look.background.isValid()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.background);
            painter.drawRoundedRect(cell.adjusted(1, 1, -1, -1), 3, 3);
        }
        // The glyph lives in a 10 x 10 box in the middle of the cell.
        const QRectF box(cell.center().x() - 5, cell.center().y() - 5, 10, 10);
        painter.setPen(glyphPen(look.glyph));
        painter.setBrush(Qt::NoBrush);
        // The brush is cleared first, so closed shapes such as the maximise glyph stay outlines.
        glyph(painter, box);
    }
    return sprite;
}

void drawClose(QPainter &p, const QRectF &b)
{
    p.drawLine(b.topLeft(), b.bottomRight());
    p.drawLine(b.topRight(), b.bottomLeft());
}

void drawMaximise(QPainter &p, const QRectF &b)
{
    p.drawRoundedRect(b.adjusted(0, 0.5, 0, 0), 1, 1);
    p.drawLine(QPointF(b.left(), b.top() + 2.5), QPointF(b.right(), b.top() + 2.5));
}

void drawMinimise(QPainter &p, const QRectF &b)
{
    p.drawLine(QPointF(b.left(), b.center().y() + 1), QPointF(b.right(), b.center().y() + 1));
}

// In the 10 px box the three lines sit at offsets 1, 5 and 9 from the top.
void drawMenu(QPainter &p, const QRectF &b)
{
    for (qreal y : {b.top() + 1, b.center().y(), b.bottom() - 1})
        p.drawLine(QPointF(b.left(), y), QPointF(b.right(), y));
}

// The shirt reaches 1.5 px past the glyph box on each side, so it is about 13 px wide. The quad
// curve cuts the neckline between cx - 2 and cx + 2.
void drawSkin(QPainter &p, const QRectF &b)
{
    // A shirt outline: the usual picture for "change the look".
    QPainterPath shirt;
    const qreal l = b.left() - 1, r = b.right() + 1, t = b.top(), bt = b.bottom() + 0.5, cx = b.center().x();
    shirt.moveTo(cx - 2, t);
    shirt.lineTo(l, t + 2);
    shirt.lineTo(l - 0.5, t + 5);
    shirt.lineTo(l + 2.5, t + 5.5);
    shirt.lineTo(l + 2.5, bt);
    shirt.lineTo(r - 2.5, bt);
    shirt.lineTo(r - 2.5, t + 5.5);
    shirt.lineTo(r + 0.5, t + 5);
    shirt.lineTo(r, t + 2);
    shirt.lineTo(cx + 2, t);
    shirt.quadTo(cx, t + 2.5, cx - 2, t);
    shirt.closeSubpath();
    p.drawPath(shirt);
}

// Four 24 px columns in Column order, differing only in alpha (235, 255, 205, 110). The corner dot
// is red except in the Disabled column, where it takes the same faded white as the rest.
QImage logoSprite()
{
    QImage sprite(kLogoSize * ColumnCount, kLogoSize, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    const int alphas[ColumnCount] = {235, 255, 205, 110};
    for (int c = 0; c < ColumnCount; ++c) {
        const QRectF cell(c * kLogoSize, 0, kLogoSize, kLogoSize);
        const QColor white(255, 255, 255, alphas[c]);
        // A rounded lens with a play mark: "live".
        painter.setPen(QPen(white, 1.8));
        painter.setBrush(Qt::NoBrush);
        // Insetting by 2.5 and 4.5 gives a 19 x 15 lens in each 24 px cell.
        painter.drawRoundedRect(cell.adjusted(2.5, 4.5, -2.5, -4.5), 4, 4);
        QPainterPath play;
        const QPointF centre = cell.center();
        play.moveTo(centre.x() - 2.5, centre.y() - 4);
        play.lineTo(centre.x() + 4, centre.y());
        play.lineTo(centre.x() - 2.5, centre.y() + 4);
        play.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(white);
        painter.drawPath(play);
        // The recording dot in the corner.
        painter.setBrush(c == Disabled ? white : QColor(255, 92, 92, alphas[c]));
        painter.drawEllipse(QPointF(cell.right() - 4.5, cell.top() + 4.5), 2.6, 2.6);
    }
    return sprite;
}

// The colours are chosen in order: hover sets the border, checked then overrides both border and
// fill, and disabled overrides last, so a disabled indicator ignores hover. For example, checked
// with hover gives fill (24, 160, 222) and a border 10% darker.
QImage checkIndicator(bool checked, bool hover, bool disabled)
{
    QImage image(kCheckSize, kCheckSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the 1 px pen on pixel centres, giving a crisp 15 px box inside
    // the 16 px image.
    const QRectF box(0.5, 0.5, kCheckSize - 1, kCheckSize - 1);
    QColor border = hover ? kBrandBlue : QColor(160, 172, 182);
    QColor fill = Qt::white;
    if (checked) {
        fill = hover ? QColor(24, 160, 222) : kBrandBlue;
        border = fill.darker(110);
    }
    if (disabled) {
        border = QColor(204, 204, 204);
        fill = checked ? QColor(190, 200, 208) : QColor(240, 240, 240);
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 3, 3);
    if (checked) {
        QPen tick(Qt::white, 2);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter.setPen(tick);
        const QPointF points[3] = {{4, 8.5}, {7, 11.5}, {12, 5}};
        painter.drawPolyline(points, 3);
    }
    return image;
}

// Failure is reported on stderr and returned rather than aborting, so the caller can go on with
// the remaining pictures.
bool save(const QImage &image, const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "ostro_resgen: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

// Exits with 2 on wrong usage, 1 if a folder or any picture could not be made, and 0 otherwise.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s THEME_DIR IMAGES_DIR\n", argv[0]);
        return 2;
    }
    const QString themeDir = QString::fromLocal8Bit(argv[1]);
    const QString imagesDir = QString::fromLocal8Bit(argv[2]);
    // mkpath also succeeds when the folder already exists, so reruns over the same output are
    // fine.
    if (!QDir().mkpath(themeDir) || !QDir().mkpath(imagesDir)) {
        std::fprintf(stderr, "ostro_resgen: cannot create the output folders\n");
        return 1;
    }

    // Each result is combined with &= instead of returning early, so every picture is attempted
    // and every failed path is reported before the exit code is set.
    bool ok = true;
    ok &= save(titleSprite(drawClose, true), themeDir, "title_close.png");
    ok &= save(titleSprite(drawMaximise, false), themeDir, "title_restore.png");
    ok &= save(titleSprite(drawMinimise, false), themeDir, "title_min.png");
    ok &= save(titleSprite(drawMenu, false), themeDir, "title_menu.png");
    ok &= save(titleSprite(drawSkin, false), themeDir, "title_skin.png");
    ok &= save(logoSprite(), imagesDir, "logo-white.png");
    ok &= save(checkIndicator(false, false, false), imagesDir, "checkbox-unchecked.png");
    ok &= save(checkIndicator(false, true, false), imagesDir, "checkbox-unchecked-hover.png");
    ok &= save(checkIndicator(true, false, false), imagesDir, "checkbox-checked.png");
    ok &= save(checkIndicator(true, true, false), imagesDir, "checkbox-checked-hover.png");
    ok &= save(checkIndicator(false, false, true), imagesDir, "checkbox-unchecked-disabled.png");
    ok &= save(checkIndicator(true, false, true), imagesDir, "checkbox-checked-disabled.png");
    // An empty list means the recommended folder could not be made, and that counts as a failure.
    const QList<SkinPicture> skin = skinPictures(themeDir, imagesDir);
    ok &= !skin.isEmpty();
    for (const SkinPicture &picture : skin)
        ok &= save(picture.image, picture.folder, picture.name);
    return ok ? 0 : 1;
}
