// Draws the launcher's compiled-in pictures at build time: the caption logo, the
// window frame with its shadow, the title-bar and menu icons and the error page's
// picture. Everything but the product's name is painted from shapes; the name is
// written with the CJK font the packages install (loaded from its file), so the
// output is the same on every machine built with them.
//
// usage: launcher_resgen IMAGES_DIR

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The frame picture is a nine-part border image with 11-pixel borders; its shadow
// fades out over the outer 7 pixels, where the window's resize bands begin.
const int kFrameSize = 23;
const int kShadowPx = 7;
const QColor kFrameBody(0xf4, 0xf4, 0xf4);
const QColor kTitleGlyph(255, 255, 255);
const QColor kMenuGlyph(0x66, 0x66, 0x66);
// The product's name beside the logo, as the window's title names it.
const char kProductName[] = "Tamsel\xe8\xb4\xa2\xe7\xbb\x8f";
// The font of the name: package fonts-wqy-microhei, which has Latin and Chinese.
const char kNameFontFile[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char kNameFontFamily[] = "WenQuanYi Micro Hei";
// Tall enough to read on the blue bar, small enough to fit the 114-pixel picture.
const int kNamePixelSize = 15;
// Where the name begins: right of the 26-pixel logo with a small gap.
const qreal kNameLeft = 29;

using Painter = std::function<void(QPainter &)>;

bool paintTo(const QString &path, int width, int height, const Painter &paint)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QPen roundPen(const QColor &color, qreal width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The product's mark: a play triangle in a ring, followed by three bars that stand
// for the name (the picture carries no font).
void paintTitle(QPainter &p)
{
    p.setPen(roundPen(kTitleGlyph, 2.0));
    p.drawEllipse(QRectF(3, 3.5, 20, 20));
    QPainterPath play;
    play.moveTo(10.5, 8.5);
    play.lineTo(18, 13.5);
    play.lineTo(10.5, 18.5);
    play.closeSubpath();
    p.fillPath(play, kTitleGlyph);
    QFont font(QString::fromLatin1(kNameFontFamily));
    font.setPixelSize(kNamePixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(font);
    p.setPen(kTitleGlyph);
    p.drawText(QRectF(kNameLeft, 0, p.device()->width() - kNameLeft, p.device()->height()),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(kProductName));
}

void paintFrame(QPainter &p)
{
    for (int ring = 0; ring < kShadowPx; ++ring) {
        const int alpha = 6 + ring * 6;
        p.setPen(QColor(0, 0, 0, alpha));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(ring + 0.5, ring + 0.5, kFrameSize - 2 * ring - 1, kFrameSize - 2 * ring - 1), 4, 4);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(kShadowPx, kShadowPx, kFrameSize - 2 * kShadowPx, kFrameSize - 2 * kShadowPx), kFrameBody);
}

void paintOption(QPainter &p)
{
    p.setPen(roundPen(kTitleGlyph, 1.8));
    for (int row = 0; row < 3; ++row)
        p.drawLine(QPointF(6, 7.5 + row * 4.5), QPointF(18, 7.5 + row * 4.5));
}

void paintMin(QPainter &p)
{
    p.setPen(roundPen(kTitleGlyph, 1.8));
    p.drawLine(QPointF(7, 12.5), QPointF(17, 12.5));
}

void paintMax(QPainter &p)
{
    p.setPen(roundPen(kTitleGlyph, 1.6));
    p.drawRect(QRectF(6.5, 6.5, 11, 11));
}

void paintRestore(QPainter &p)
{
    p.setPen(roundPen(kTitleGlyph, 1.6));
    p.drawRect(QRectF(6.5, 9.5, 8, 8));
    p.drawPolyline(QPolygonF() << QPointF(9.5, 9.5) << QPointF(9.5, 6.5) << QPointF(17.5, 6.5)
                              << QPointF(17.5, 14.5) << QPointF(14.5, 14.5));
}

void paintClose(QPainter &p)
{
    p.setPen(roundPen(kTitleGlyph, 1.8));
    p.drawLine(QPointF(7, 7), QPointF(17, 17));
    p.drawLine(QPointF(17, 7), QPointF(7, 17));
}

void paintMic(QPainter &p, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(5.5, 1, 5, 9), 2.5, 2.5);
    p.setPen(roundPen(color, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(3, 4, 10, 8), 180 * 16, 180 * 16);
    p.drawLine(QPointF(8, 12), QPointF(8, 14.5));
    p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
}

void paintMenuAbout(QPainter &p)
{
    p.setPen(roundPen(kMenuGlyph, 1.3));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawLine(QPointF(8, 7), QPointF(8, 11.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kMenuGlyph);
    p.drawEllipse(QPointF(8, 4.8), 0.9, 0.9);
}

void paintMenuHelp(QPainter &p)
{
    p.setPen(roundPen(kMenuGlyph, 1.3));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QPainterPath hook;
    hook.moveTo(5.8, 6.3);
    hook.cubicTo(5.8, 3.6, 10.4, 3.6, 10.4, 6.3);
    hook.cubicTo(10.4, 8, 8, 8, 8, 10);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(kMenuGlyph);
    p.drawEllipse(QPointF(8, 12), 0.9, 0.9);
}

void paintMenuUpdate(QPainter &p)
{
    p.setPen(roundPen(kMenuGlyph, 1.4));
    p.drawArc(QRectF(2, 2, 12, 12), 30 * 16, 300 * 16);
    QPainterPath head;
    head.moveTo(14.5, 1.5);
    head.lineTo(14.5, 6.5);
    head.lineTo(9.5, 6.5);
    p.drawPath(head);
}

void paintMenuMore(QPainter &p)
{
    p.setPen(roundPen(kMenuGlyph, 1.3));
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 1.5, 1.5);
    p.drawPolyline(QPolygonF() << QPointF(1.5, 4) << QPointF(8, 9) << QPointF(14.5, 4));
}

// A broken link: two chain links pulled apart, with a spark between them.
void paintDisconnect(QPainter &p)
{
    const QColor link(0x9a, 0x9a, 0xb0);
    p.setPen(roundPen(link, 5));
    p.setBrush(Qt::NoBrush);
    p.save();
    p.translate(20, 44);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-15, -8, 30, 16), 8, 8);
    p.restore();
    p.save();
    p.translate(44, 20);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-15, -8, 30, 16), 8, 8);
    p.restore();
    p.setPen(roundPen(QColor(0xf0, 0xa0, 0x30), 3));
    p.drawLine(QPointF(30, 30), QPointF(26, 24));
    p.drawLine(QPointF(34, 34), QPointF(40, 38));
    p.drawLine(QPointF(33, 29), QPointF(37, 24));
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: launcher_resgen IMAGES_DIR\n");
        return 2;
    }
    QGuiApplication application(argc, argv);  // text needs the font database
    if (QFontDatabase::addApplicationFont(QString::fromLatin1(kNameFontFile)) < 0)
        std::fprintf(stderr, "cannot load %s; the name uses a fallback font\n", kNameFontFile);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    auto out = [&dir](const char *name) { return dir + QLatin1Char('/') + QLatin1String(name); };
    bool ok = true;
    ok &= paintTo(out("title.png"), 114, 27, paintTitle);
    ok &= paintTo(out("frame.png"), kFrameSize, kFrameSize, paintFrame);
    ok &= paintTo(out("option.png"), 24, 24, paintOption);
    ok &= paintTo(out("min.png"), 24, 24, paintMin);
    ok &= paintTo(out("max.png"), 24, 24, paintMax);
    ok &= paintTo(out("restore.png"), 24, 24, paintRestore);
    ok &= paintTo(out("close.png"), 24, 24, paintClose);
    ok &= paintTo(out("mic.png"), 16, 16, [](QPainter &p) { paintMic(p, kTitleGlyph); });
    ok &= paintTo(out("menu_about.png"), 16, 16, paintMenuAbout);
    ok &= paintTo(out("menu_help.png"), 16, 16, paintMenuHelp);
    ok &= paintTo(out("menu_update.png"), 16, 16, paintMenuUpdate);
    ok &= paintTo(out("menu_more.png"), 16, 16, paintMenuMore);
    ok &= paintTo(out("disconnect.png"), 64, 64, paintDisconnect);
    return ok ? 0 : 1;
}
