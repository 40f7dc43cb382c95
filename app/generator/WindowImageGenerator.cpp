// Draws the main window's compiled-in pictures (":/image/...") at build time: the
// sprites of the add-source and publishing buttons (four columns: normal, hover,
// pressed, disabled), the tray icon and the two tab icons. Shapes only, no fonts,
// so the output is the same on every machine.
//
// usage: ostro_window_images IMAGES_DIR

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <cstdio>
#include <functional>

namespace {

// One sprite column: the row of buttons is 48 px high; the button adds 6 px to the
// column's height and 4 px to its width.
const int kColumnWidth = 44;
// Four 44 by 40 columns make each sprite 176 by 40; the column order is Normal, Hover, Pressed,
// Disabled, so the main window's state icons 0 and 3 pick the normal and disabled looks.
const int kColumnHeight = 40;
// Each glyph is drawn in a 24 px square centred in its column: in column 0 (centre 22, 20) it
// spans x 10 to 34 and y 8 to 32.
const int kGlyphBox = 24;
const int kTrayIconSize = 32;
const int kTabIconSize = 24;

const QColor kBrandBlue(6, 140, 200);

enum Column { Normal, Hover, Pressed, Disabled, ColumnCount };

using Glyph = std::function<void(QPainter &, const QRectF &, const QColor &)>;

// Normal (and anything unlisted) is slate grey, Hover the accent, Pressed the accent darkened by a
// factor of 1.3, Disabled a pale grey that ignores the accent.
QColor glyphColor(Column column, const QColor &accent)
{
    switch (column) {
    case Hover: return accent;
    case Pressed: return accent.darker(130);
    case Disabled: return QColor(190, 196, 202);
    default: return QColor(84, 96, 108);
    }
}

// Round caps and joins make 2 px lines meet smoothly, and make drawPoint in drawFile give round
// dots.
QPen glyphPen(const QColor &color)
{
    QPen pen(color, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QImage sprite(const Glyph &glyph, const QColor &accent)
{
    QImage image(kColumnWidth * ColumnCount, kColumnHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int c = 0; c < ColumnCount; ++c) {
        const QRectF cell(c * kColumnWidth, 0, kColumnWidth, kColumnHeight);
        // Only hover and pressed get a backdrop: the accent at alpha 28 or 52 of 255 in a rounded
        // rect inset 2 px, so the pressed look is stronger.
        if (c == Hover || c == Pressed) {
            QColor wash = accent;
            wash.setAlpha(c == Hover ? 28 : 52);
            painter.setPen(Qt::NoPen);
            painter.setBrush(wash);
            painter.drawRoundedRect(cell.adjusted(2, 2, -2, -2), 6, 6);
        }
        const QRectF box(cell.center().x() - kGlyphBox / 2.0, cell.center().y() - kGlyphBox / 2.0, kGlyphBox,
                         kGlyphBox);
        const QColor color = glyphColor(Column(c), accent);
        // Pen and brush are reset for every column because glyphs change them (drawPicture and
        // drawStart set a brush, drawScreenGrab a dashed pen); without this, one column's fill or
        // dash would carry into the next.
        painter.setPen(glyphPen(color));
        painter.setBrush(Qt::NoBrush);
        glyph(painter, box, color);
    }
    return image;
}

// Draws a cross whose arms reach half out from the centre on each side, so half 3.5 gives a 7 px
// plus.
void drawPlus(QPainter &p, const QPointF &centre, qreal half)
{
    p.drawLine(QPointF(centre.x() - half, centre.y()), QPointF(centre.x() + half, centre.y()));
    p.drawLine(QPointF(centre.x(), centre.y() - half), QPointF(centre.x(), centre.y() + half));
}

void drawCamera(QPainter &p, const QRectF &b, const QColor &)
{
    p.drawRoundedRect(QRectF(b.left() + 1, b.top() + 6, 15, 12), 2, 2);
    QPainterPath lens;
    lens.moveTo(b.left() + 16, b.top() + 10);
    lens.lineTo(b.left() + 22, b.top() + 7);
    lens.lineTo(b.left() + 22, b.top() + 17);
    lens.lineTo(b.left() + 16, b.top() + 14);
    p.drawPath(lens);
}

void drawScreenGrab(QPainter &p, const QRectF &b, const QColor &color)
{
    p.drawRoundedRect(QRectF(b.left() + 1, b.top() + 3, 22, 15), 2, 2);
    p.drawLine(QPointF(b.center().x(), b.top() + 18), QPointF(b.center().x(), b.top() + 21));
    p.drawLine(QPointF(b.left() + 7, b.top() + 21.5), QPointF(b.right() - 7, b.top() + 21.5));
    QPen dashed = glyphPen(color);
    dashed.setWidthF(1.2);
    dashed.setStyle(Qt::DashLine);
    // The dashed pen stays set after this glyph returns; sprite and withPlus each set their own
    // pen afterwards.
    p.setPen(dashed);
    p.drawRect(QRectF(b.left() + 6, b.top() + 7, 12, 7));
}

void drawPicture(QPainter &p, const QRectF &b, const QColor &color)
{
    p.drawRoundedRect(QRectF(b.left() + 1, b.top() + 3, 22, 18), 2, 2);
    QPainterPath hills;
    hills.moveTo(b.left() + 3, b.top() + 19);
    hills.lineTo(b.left() + 9, b.top() + 12);
    hills.lineTo(b.left() + 13, b.top() + 16);
    hills.lineTo(b.left() + 16, b.top() + 13);
    hills.lineTo(b.left() + 21, b.top() + 19);
    // The hills are drawn before the brush is set, so the open path stays an outline; only the sun
    // is filled.
    p.drawPath(hills);
    p.setBrush(color);
    p.drawEllipse(QPointF(b.left() + 17, b.top() + 8), 1.6, 1.6);
}

void drawFile(QPainter &p, const QRectF &b, const QColor &)
{
    // A strip of film.
    p.drawRoundedRect(QRectF(b.left() + 3, b.top() + 2, 18, 20), 2, 2);
    p.drawLine(QPointF(b.left() + 7, b.top() + 2), QPointF(b.left() + 7, b.top() + 22));
    p.drawLine(QPointF(b.left() + 17, b.top() + 2), QPointF(b.left() + 17, b.top() + 22));
    // Three holes on each side of the strip, drawn as points that the round 2 px pen turns into
    // dots.
    for (qreal y : {6.0, 12.0, 18.0}) {
        p.drawPoint(QPointF(b.left() + 5, b.top() + y));
        p.drawPoint(QPointF(b.left() + 19, b.top() + y));
    }
}

void drawMedia(QPainter &p, const QRectF &b, const QColor &)
{
    // A globe: a network address.
    const QPointF c = b.center();
    p.drawEllipse(c, 10, 10);
    // A narrow ellipse of the same height forms the meridians.
    p.drawEllipse(c, 4.5, 10);
    p.drawLine(QPointF(c.x() - 10, c.y()), QPointF(c.x() + 10, c.y()));
}

void drawStart(QPainter &p, const QRectF &b, const QColor &color)
{
    QPainterPath play;
    play.moveTo(b.left() + 6, b.top() + 3);
    // The triangle's tip sits 3 px inside the right edge at mid-height; in the 24 px tab icon it
    // runs from x 6 to 21.
    play.lineTo(b.right() - 3, b.center().y());
    play.lineTo(b.left() + 6, b.bottom() - 3);
    play.closeSubpath();
    p.setBrush(color);
    p.drawPath(play);
}

void drawPause(QPainter &p, const QRectF &b, const QColor &color)
{
    p.setBrush(color);
    p.drawRoundedRect(QRectF(b.left() + 5, b.top() + 3, 5, 18), 1, 1);
    // b.right() - 10 mirrors the left bar: in a box 24 wide the bars cover x 5 to 10 and 14 to 19.
    p.drawRoundedRect(QRectF(b.right() - 10, b.top() + 3, 5, 18), 1, 1);
}

void drawStop(QPainter &p, const QRectF &b, const QColor &color)
{
    p.setBrush(color);
    // Inset 4 px on each side, the stop square is 16 by 16 in a 24 px box.
    p.drawRoundedRect(b.adjusted(4, 4, -4, -4), 2, 2);
}

// The add glyphs carry a small plus at the bottom right.
Glyph withPlus(const Glyph &glyph)
{
    return [glyph](QPainter &p, const QRectF &b, const QColor &color) {
        // The glyph gets a box 3 px smaller at right and bottom; glyphs placed from the left and
        // top edges don't move, but centred ones do, so the globe's centre shifts 1.5 px up and
        // left.
        glyph(p, b.adjusted(0, 0, -3, -3), color);
        p.setPen(glyphPen(color));
        // The pen is set again because the glyph may have changed it; the plus, centred 1 px
        // inside the box's bottom-right corner, reaches 2.5 px past it into the column's margin.
        drawPlus(p, QPointF(b.right() - 1, b.bottom() - 1), 3.5);
    };
}

QImage trayIcon()
{
    QImage image(kTrayIconSize, kTrayIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBrandBlue);
    // A 1 px transparent border around the 30 px rounded square keeps its antialiased edge inside
    // the 32 px image.
    painter.drawRoundedRect(QRectF(1, 1, kTrayIconSize - 2, kTrayIconSize - 2), 7, 7);
    QPainterPath play;
    play.moveTo(12, 9);
    play.lineTo(23, 16);
    play.lineTo(12, 23);
    play.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(play);
    painter.setBrush(QColor(255, 92, 92));
    painter.drawEllipse(QPointF(25, 7), 3, 3);
    return image;
}

QImage tabIcon(const Glyph &glyph)
{
    QImage image(kTabIconSize, kTabIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // White pen and white glyph colour; the whole 24 px image is the glyph box, so the glyph fills
    // the icon.
    painter.setPen(glyphPen(Qt::white));
    glyph(painter, QRectF(0, 0, kTabIconSize, kTabIconSize), Qt::white);
    return image;
}

void drawGear(QPainter &p, const QRectF &b, const QColor &)
{
    const QPointF c = b.center();
    p.drawEllipse(c, 3.5, 3.5);
    p.drawEllipse(c, 8, 8);
    // Eight teeth, one every 45 degrees: the painter is moved to the centre and turned, a 2.5 px
    // tick is drawn outward from the ring at radius 8, and restore undoes the turn before the next
    // tooth.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        p.rotate(45.0 * i);
        p.drawLine(QPointF(0, -8), QPointF(0, -10.5));
        p.restore();
    }
}

// Writes the image into folder as PNG; on failure prints the full path to stderr and returns
// false, leaving the exit code to the caller.
bool save(const QImage &image, const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "ostro_window_images: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    // Exit code 2 for wrong usage, 1 for a folder or image that cannot be written, 0 only when
    // every image was saved.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s IMAGES_DIR\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the folder already exists, so reruns into the same folder work.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "ostro_window_images: cannot create %s\n", argv[1]);
        return 1;
    }
    const QColor startGreen(30, 160, 90);
    const QColor stopRed(214, 60, 60);
    // ok is combined with &= rather than stopping at the first failure, so every image is still
    // attempted and each failed write is reported.
    bool ok = true;
    // These file names are the ones the main window loads under :/image/; renaming one here leaves
    // its button there without a picture.
    ok &= save(sprite(withPlus(drawCamera), kBrandBlue), dir, "add_camera.png");
    ok &= save(sprite(withPlus(drawScreenGrab), kBrandBlue), dir, "add_grab.png");
    ok &= save(sprite(withPlus(drawPicture), kBrandBlue), dir, "add_pic.png");
    ok &= save(sprite(withPlus(drawFile), kBrandBlue), dir, "add_file.png");
    ok &= save(sprite(withPlus(drawMedia), kBrandBlue), dir, "vyx_media.png");
    // Start and pause share the green accent, so the start button keeps its hover colour when the
    // main window swaps its sprite while publishing.
    ok &= save(sprite(drawStart, startGreen), dir, "vyx_start.png");
    ok &= save(sprite(drawPause, startGreen), dir, "vyx_pause.png");
    ok &= save(sprite(drawStop, stopRed), dir, "vyx_stop.png");
    ok &= save(trayIcon(), dir, "logo.png");
    ok &= save(tabIcon(drawStart), dir, "vyx_live.png");
    ok &= save(tabIcon(drawGear), dir, "vyx_setting.png");
    return ok ? 0 : 1;
}
