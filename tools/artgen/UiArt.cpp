// Pictures of the windows: list rows and their badges, control strips, buttons, the wait
// animation, the new-version pictures and the completion chime. One palette (Canvas.h),
// flat shapes with a soft highlight, Noto Sans CJK JP for every caption.
#include "UiArt.h"

#include "Canvas.h"

#include <QByteArray>
#include <QFile>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <vector>

namespace artgen {

namespace {

const QColor kWhite(0xff, 0xff, 0xff);
const QColor kRowLine(0xdc, 0xe3, 0xec);
// Selection blue, used for check and radio marks, the current row's outline and stripe, and
// several button bases.
const QColor kSelect(0x2f, 0x7d, 0xe1);
// Green of download rows, the finished picture and the progress bar.
const QColor kDownload(0x2e, 0xa0, 0x6a);
// Grey ink for idle badge glyphs and the "not editable" text badge.
const QColor kMuted(0x8a, 0x97, 0xa8);

// Pixel-sized caption font; TextBadge derives its size from the badge height.
QFont UiFont(int px, bool bold = false) {
    QFont f(kUiFont);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// An image with no alpha channel, first filled with the colour that shows wherever the drawing
// leaves corners bare.
QImage Opaque(int w, int h, const QColor& fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// One row background: a white card; the current row gets a blue outline and stripe, a
// download row a green stripe.
QImage RowBackground(bool current, bool download) {
    // Each of the four row pictures is 716 x 104 on white.
    QImage img = Opaque(716, 104, kWhite);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The download flag picks the stripe colour before current does, so a current download row
    // gets a green outline and stripe, not blue.
    const QColor stripe = download ? kDownload : kSelect;
    QPainterPath card;
    // The card starts 1.5 px down and is 101 px tall, leaving room for the 2 px outline of a
    // current row.
    card.addRoundedRect(QRectF(0.5, 1.5, 715, 101), 6, 6);
    p.fillPath(card, kWhite);
    // The thumbnail well.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x26, 0x33));
    // The thumbnail well covers x 2 to 134; the stripe at x 136 falls in the gap before the field
    // wells at 141.
    p.drawRoundedRect(QRectF(2, 1, 132, 101), 4, 4);
    // Field wells for the track choices.
    p.setBrush(QColor(0xf1, 0xf4, 0xf8));
    // Download rows have no track fields, so both wells and the divider at x 455.5 are left out.
    if (!download) {
        p.drawRoundedRect(QRectF(141, 78, 119, 22), 4, 4);
        p.drawRoundedRect(QRectF(284, 78, 106, 22), 4, 4);
        p.setPen(QPen(kRowLine, 1));
        p.drawLine(QPointF(455.5, 30), QPointF(455.5, 70));
    }
    // A current row gets a 2 px border in the stripe colour; any other row gets the 1 px row line.
    p.setPen(QPen(current ? stripe : kRowLine, current ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(card);
    // A plain row has no stripe, and a download row that is not current gets a lighter green one.
    if (current || download) {
        p.setPen(Qt::NoPen);
        p.setBrush(current ? stripe : stripe.lighter(140));
        p.drawRoundedRect(QRectF(136, 8, 3, 88), 1.5, 1.5);
    }
    return img;
}

QImage CheckBox(bool on, int size = 18) {
    QImage img = Opaque(size, size, kWhite);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The box is inset 1.5 px so the 1.5 px outline of the off state stays inside the image.
    const QRectF r(1.5, 1.5, size - 3, size - 3);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(kSelect);
        p.drawRoundedRect(r, 3, 3);
        // Pen width and tick points scale with size: at 18 px the pen is 2.25 and the tick runs
        // from (4.68, 9.36) through (7.74, 12.6) to (13.5, 5.76).
        p.setPen(QPen(kWhite, size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(size * 0.26, size * 0.52);
        tick.lineTo(size * 0.43, size * 0.70);
        tick.lineTo(size * 0.75, size * 0.32);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(QColor(0xa9, 0xb6, 0xc8), 1.5));
        p.setBrush(kWhite);
        p.drawRoundedRect(r, 3, 3);
    }
    return img;
}

QImage Transparent(int w, int h) {
    return NewImage(w, h);
}

QImage RadioMark(bool on) {
    QImage img = Transparent(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The outer ring is 13 px across, and when on a 7 px dot is drawn inside; both are centred at
    // (8, 8).
    p.setPen(QPen(on ? kSelect : QColor(0xa9, 0xb6, 0xc8), 1.5));
    p.setBrush(kWhite);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(kSelect);
        p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
    }
    return img;
}

QImage SmallIcon(const QColor& colour, const QString& glyph) {
    // The background is the same colour as the field wells in RowBackground.
    QImage img = Opaque(16, 16, QColor(0xf1, 0xf4, 0xf8));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    p.setPen(kWhite);
    p.setFont(UiFont(9, true));
    // A 9 px bold glyph centred in the 14 px coloured square.
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, glyph);
    return img;
}

QImage Pencil() {
    QImage img = Opaque(16, 16, kWhite);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A thick diagonal stroke forms the pencil, and a thinner, darker stroke lies under its tip.
    p.setPen(QPen(kSelect, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 12), QPointF(12, 4));
    p.setPen(QPen(kSelect.darker(130), 1.2));
    p.drawLine(QPointF(2.5, 13.5), QPointF(5.5, 13.5));
    return img;
}

QImage DonePicture() {
    // 130 x 99 on the same dark colour as the row's thumbnail well, as are the DVD, music and play
    // pictures.
    QImage img = Opaque(130, 99, QColor(0x1d, 0x26, 0x33));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kDownload);
    // A green disc centred at (65, 42) with radius 24; the white tick sits inside it and the
    // caption goes below it from y 70.
    p.drawEllipse(QPointF(65, 42), 24, 24);
    p.setPen(QPen(kWhite, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(54, 43);
    tick.lineTo(62, 51);
    tick.lineTo(77, 34);
    p.drawPath(tick);
    p.setPen(kWhite);
    p.setFont(UiFont(13, true));
    p.drawText(QRectF(0, 70, 130, 24), Qt::AlignCenter, QStringLiteral("変換完了"));
    return img;
}

// The placeholder of a DVD title whose probe has not ended: a disc on a dark tile.
QImage DvdPicture() {
    QImage img = Opaque(130, 99, QColor(0x1d, 0x26, 0x33));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient radius of 36 slightly exceeds the 34 px disc, so the rim stops just short of
    // the end colour.
    QRadialGradient g(QPointF(65, 45), 36);
    g.setColorAt(0, QColor(0xd8, 0xe2, 0xee));
    g.setColorAt(1, QColor(0x7d, 0x92, 0xad));
    p.setPen(QPen(QColor(0x4a, 0x5d, 0x78), 1.5));
    p.setBrush(g);
    p.drawEllipse(QPointF(65, 45), 34, 34);
    // The hole reuses the background colour and keeps the grey outline pen, so it is drawn with a
    // ring.
    p.setBrush(QColor(0x1d, 0x26, 0x33));
    p.drawEllipse(QPointF(65, 45), 7, 7);
    p.setPen(kWhite);
    p.setFont(UiFont(10, true));
    p.drawText(QRectF(0, 80, 130, 18), Qt::AlignCenter, QStringLiteral("DVD"));
    return img;
}

QImage MusicPicture() {
    QImage img = Opaque(130, 99, QColor(0x1d, 0x26, 0x33));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 99);
    g.setColorAt(0, QColor(0x3a, 0x4f, 0x70));
    g.setColorAt(1, QColor(0x1d, 0x26, 0x33));
    // The gradient covers the whole picture, hiding the flat fill that Opaque started with.
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // Two note heads; the stems rise from near their right edges (x 64 and 94), and a thicker beam
    // joins the stem tops.
    p.drawEllipse(QPointF(55, 68), 10, 8);
    p.drawEllipse(QPointF(85, 60), 10, 8);
    p.setPen(QPen(kAccent, 4));
    p.drawLine(QPointF(64, 67), QPointF(64, 26));
    p.drawLine(QPointF(94, 59), QPointF(94, 20));
    p.setPen(QPen(kAccent, 7));
    p.drawLine(QPointF(64, 26), QPointF(94, 20));
    return img;
}

QImage TextBadge(int w, int h, const QColor& fill, const QColor& ink, const QString& text,
                 const QColor& under) {
    QImage img = Opaque(w, h, under);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // A corner radius of h / 2 - 1 rounds the ends almost fully, for example 7 for the 16 px
    // badge.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), h / 2.0 - 1, h / 2.0 - 1);
    p.setPen(ink);
    // Text height follows the badge: 10 px for the 16 px badge, 12 px for the 18 px one and 6 px
    // for the 12 px help badge.
    p.setFont(UiFont(h - 6, true));
    p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, text);
    return img;
}

QImage ProgressBarPicture() {
    QImage img = Opaque(20, 8, kWhite);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 8);
    g.setColorAt(0, kDownload.lighter(130));
    g.setColorAt(1, kDownload);
    p.fillRect(img.rect(), g);
    return img;
}

QImage TaskProgressPicture() {
    QImage img = Opaque(563, 52, kWhite);
    QPainter p(&img);
    QLinearGradient g(0, 0, 563, 0);
    g.setColorAt(0, QColor(0xc9, 0xe0, 0xfb));
    g.setColorAt(1, QColor(0x8c, 0xbc, 0xf4));
    p.fillRect(img.rect(), g);
    // A 2 px line centred on the last row (y 51) gives the tile a darker bottom edge.
    p.setPen(QPen(QColor(0x6a, 0xa6, 0xee), 2));
    p.drawLine(0, 51, 563, 51);
    return img;
}

// The play overlay and its mask: a round play mark over the thumbnail's centre.
QImage PlayPicture(bool mask) {
    // The mask is black with a grey disc and a white triangle; the colour picture paints its disc
    // in the background colour, so only the triangle shows and the round shape exists only in the
    // mask.
    QImage img = Opaque(130, 99, mask ? Qt::black : QColor(0x12, 0x18, 0x22));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(65, 49);
    p.setPen(Qt::NoPen);
    p.setBrush(mask ? QColor(0xb4, 0xb4, 0xb4) : QColor(0x12, 0x18, 0x22));
    p.drawEllipse(c, 24, 24);
    QPainterPath tri;
    // The triangle points right: its tip is 13 px right of centre and its back edge 8 px left, 24
    // px tall.
    tri.moveTo(c + QPointF(-8, -12));
    tri.lineTo(c + QPointF(13, 0));
    tri.lineTo(c + QPointF(-8, 12));
    tri.closeSubpath();
    p.setBrush(mask ? Qt::white : kWhite);
    p.drawPath(tri);
    return img;
}

QImage ClosePicture() {
    QImage img = Opaque(16, 16, kWhite);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9, 0x3f, 0x3f));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(kWhite, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
    return img;
}

// A 26 x 21 badge strip: normal, hover, pressed, active.
template <typename Glyph> QImage BadgeStrip(Glyph glyph) {
    // Four 26 px frames side by side make 104 x 21.
    QImage img = Opaque(104, 21, kWhite);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f < 4; ++f) {
        // The plate of frame f spans x 26 f + 1.5 to 26 f + 24.5, which leaves a 3 px gap between
        // plates.
        const QRectF r(f * 26 + 1.5, 1.5, 23, 18);
        const QColor plate = f == 0   ? QColor(0xee, 0xf1, 0xf5)
                             : f == 1 ? QColor(0xd6, 0xe6, 0xfa)
                             : f == 2 ? kSelect.darker(115)
                                      : kAccent;
        // Only the idle frame has an outline.
        p.setPen(f == 0 ? QPen(kRowLine, 1) : Qt::NoPen);
        p.setBrush(plate);
        p.drawRoundedRect(r, 4, 4);
        const QColor ink = f >= 2 ? kWhite : f == 1 ? kSelect : kMuted;
        // The pen is set here, so each glyph callback draws its strokes in the frame's ink without
        // choosing a colour.
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The glyph gets the plate's centre; the glyphs given in DrawUiArt stay within 7 px of it.
        glyph(p, r.center());
    }
    return img;
}

// Vertical strip of four frames for the scroll bar parts.
template <typename Paint> QImage VStripPart(int w, int h, Paint paint) {
    // Frames are laid left to right, so the picture is 4 w wide, for example 32 x 12 for the
    // scroll buttons.
    QImage img = NewImage(w * 4, h, kWhite);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f < 4; ++f)
        paint(p, QRectF(f * w, 0, w, h), f);
    return img;
}

// Frame 3 ignores the base and returns one fixed grey, so the fourth frame looks the same on every
// button that uses this.
QColor FrameTint(const QColor& base, int frame) {
    switch (frame) {
    case 1:
        return base.lighter(115);
    case 2:
        return base.darker(120);
    case 3:
        return QColor(0xc8, 0xd0, 0xdb);
    default:
        return base;
    }
}

// A rounded button strip with a centred caption (optional) and an optional glyph.
template <typename Glyph>
QImage ButtonStrip(int w, int h, const QColor& base, const QString& caption, int textPx,
                   Glyph glyph, const QColor& under = Qt::transparent) {
    QImage img = NewImage(w * 4, h, under);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int f = 0; f < 4; ++f) {
        // Frame f starts at x = f w + 1 with 1 px to spare on each side; the outline then moves in
        // another half pixel so its 1 px pen lands on pixel centres.
        const QRectF r(f * w + 1, 1, w - 2, h - 2);
        QLinearGradient g(0, 0, 0, h);
        const QColor c = FrameTint(base, f);
        // A slight top-to-bottom shade of the frame's tint, with a darker(125) border.
        g.setColorAt(0, c.lighter(108));
        g.setColorAt(1, c.darker(106));
        p.setPen(QPen(c.darker(125), 1));
        p.setBrush(g);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        const QColor ink = f == 3 ? QColor(0xf4, 0xf6, 0xfa) : kWhite;
        qreal textLeft = r.left();
        qreal textWidth = r.width();
        // The glyph draws first and returns whether it stands left of the caption; true narrows
        // the caption area by 0.8 h (32 px for a 40 px tall button), so the text centres in what
        // is left.
        if (glyph(p, r, ink)) {
            textLeft += h * 0.8;
            textWidth -= h * 0.8;
        }
        // With an empty caption the button shows only its glyph, or just the plate.
        if (!caption.isEmpty()) {
            p.setPen(ink);
            p.setFont(UiFont(textPx, true));
            p.drawText(QRectF(textLeft, r.top(), textWidth, r.height()), Qt::AlignCenter, caption);
        }
    }
    return img;
}

// Draws nothing and returns false, so the caption keeps the full width.
auto NoGlyph = [](QPainter&, const QRectF&, const QColor&) { return false; };

// A square icon button for the title bar: glyph on a plate that lights up on hover.
template <typename Glyph> QImage TitleIcon(Glyph glyph) {
    return Strip(28, 28, [&](QPainter& p, const QRectF& r, int frame) {
        // The plate is alpha 60 on frame 1, 30 on frame 2 and clear otherwise; frame 3 dims the
        // ink to alpha 90 instead.
        const QColor plate = frame == 1   ? QColor(255, 255, 255, 60)
                             : frame == 2 ? QColor(255, 255, 255, 30)
                                          : QColor(255, 255, 255, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(plate);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 5, 5);
        const QColor ink = frame == 3 ? QColor(255, 255, 255, 90) : Qt::white;
        p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The glyph gets the centre and the ink with the pen already set; the help glyph uses the
        // ink again to set its text pen.
        glyph(p, r.center(), ink);
    });
}

// A filled folder with a tab, 16 px wide from c.x - 8 to c.x + 8; with arrow set, a dark diagonal
// arrow pointing up and right is drawn over it.
void FolderGlyph(QPainter& p, const QPointF& c, const QColor& ink, bool arrow) {
    QPainterPath f;
    f.moveTo(c + QPointF(-8, -5));
    f.lineTo(c + QPointF(-3, -5));
    f.lineTo(c + QPointF(-1, -3));
    f.lineTo(c + QPointF(8, -3));
    f.lineTo(c + QPointF(8, 6));
    f.lineTo(c + QPointF(-8, 6));
    f.closeSubpath();
    // The outline is slightly darker than the fill.
    p.setPen(QPen(ink.darker(110), 1.2));
    p.setBrush(ink);
    p.drawPath(f);
    if (arrow) {
        p.setPen(QPen(QColor(0x1f, 0x3b, 0x63), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(-2, 3), c + QPointF(3, -2));
        p.drawLine(c + QPointF(3, -2), c + QPointF(3, 1.5));
        p.drawLine(c + QPointF(3, -2), c + QPointF(-0.5, -2));
    }
}

// A small flat button for the light panels: folder glyphs on a light plate.
QImage PanelIcon(bool arrow) {
    return Strip(28, 28, [&](QPainter& p, const QRectF& r, int frame) {
        const QColor plate = frame == 1   ? QColor(0xdc, 0xe8, 0xf8)
                             : frame == 2 ? QColor(0xc4, 0xd8, 0xf3)
                                          : QColor(0xea, 0xee, 0xf4);
        p.setPen(QPen(kPanelLine, 1));
        p.setBrush(plate);
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
        // Frame 3 greys the folder, and every other frame keeps the folder colour.
        const QColor ink = frame == 3 ? QColor(0xc8, 0xd0, 0xdb) : QColor(0xf2, 0xb5, 0x3c);
        FolderGlyph(p, r.center(), ink, arrow);
    });
}

QImage ScrollButton(bool up) {
    return VStripPart(8, 12, [&](QPainter& p, const QRectF& r, int f) {
        p.setPen(Qt::NoPen);
        // Frame 3 shares frame 0's background and greys only the arrow.
        p.setBrush(f == 1   ? QColor(0xe2, 0xea, 0xf4)
                   : f == 2 ? QColor(0xcd, 0xda, 0xea)
                            : QColor(0xf1, 0xf4, 0xf8));
        p.drawRect(r);
        const QColor ink = f == 3 ? QColor(0xd0, 0xd6, 0xde) : QColor(0x7d, 0x8b, 0x9e);
        p.setBrush(ink);
        QPainterPath tri;
        const QPointF c = r.center();
        // The triangle is 6 px wide and 4 px tall around the frame centre, with its apex up or
        // down.
        if (up) {
            tri.moveTo(c + QPointF(-3, 2));
            tri.lineTo(c + QPointF(3, 2));
            tri.lineTo(c + QPointF(0, -2));
        } else {
            tri.moveTo(c + QPointF(-3, -2));
            tri.lineTo(c + QPointF(3, -2));
            tri.lineTo(c + QPointF(0, 2));
        }
        tri.closeSubpath();
        p.drawPath(tri);
    });
}

QImage ScrollTrack() {
    return VStripPart(8, 446, [&](QPainter& p, const QRectF& r, int f) {
        // Only frame 1 differs; the other three frames are the same flat grey.
        p.fillRect(r, f == 1 ? QColor(0xea, 0xef, 0xf5) : QColor(0xf1, 0xf4, 0xf8));
    });
}

// Rows 0-4 top cap, 5-9 bottom cap, 10-14 body, the last 10 rows the grip.
QImage ScrollBarPicture() {
    // Four 8 px frames across and 25 rows down, split into the row bands named above.
    QImage img = NewImage(32, 25);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f < 4; ++f) {
        const QColor c = f == 1   ? QColor(0x8f, 0xa6, 0xc6)
                         : f == 2 ? QColor(0x5d, 0x7a, 0xa3)
                         : f == 3 ? QColor(0xd0, 0xd6, 0xde)
                                  : QColor(0xa9, 0xb6, 0xc8);
        const int x = f * 8;
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // Top cap: a rounded end; bottom cap: the same turned over; body: flat.
        p.setClipRect(QRect(x, 0, 8, 5));
        // A 12 px tall rounded rect starting at y 1, clipped to rows 0-4, leaves only its rounded
        // top.
        p.drawRoundedRect(QRectF(x + 1, 1, 6, 12), 3, 3);
        p.setClipRect(QRect(x, 5, 8, 5));
        // The same shape moved up to end at y 9 and clipped to rows 5-9 leaves only its rounded
        // bottom.
        p.drawRoundedRect(QRectF(x + 1, -3, 6, 12), 3, 3);
        p.setClipRect(QRect(x, 10, 8, 5));
        p.drawRect(QRectF(x + 1, 10, 6, 5));
        p.setClipRect(QRect(x, 15, 8, 10));
        // The grip rows 15-24 are flat as well and get three lighter ridges at y 17.5, 20 and
        // 22.5.
        p.drawRect(QRectF(x + 1, 15, 6, 10));
        p.setPen(QPen(c.lighter(130), 1));
        for (int k = 0; k < 3; ++k)
            p.drawLine(QPointF(x + 2.5, 17.5 + 2.5 * k), QPointF(x + 5.5, 17.5 + 2.5 * k));
        p.setClipping(false);
    }
    return img;
}

QImage ProfileBarBack() {
    QImage img = NewImage(216, 28);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kPanelLine, 1));
    p.setBrush(kWhite);
    p.drawRoundedRect(QRectF(0.5, 0.5, 215, 27), 5, 5);
    p.setPen(QPen(kMuted, 1.6, Qt::SolidLine, Qt::RoundCap));
    // A small chevron near the right end, 8 px wide from x 202 to 210.
    p.drawLine(QPointF(202, 11), QPointF(206, 15));
    p.drawLine(QPointF(206, 15), QPointF(210, 11));
    return img;
}

// The quality slider's track: five stops with their names.
QImage QualityBack() {
    QImage img = NewImage(216, 44);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xdc, 0xe3, 0xec));
    // The rail from x 18 to 202 runs under all five dots.
    p.drawRoundedRect(QRectF(18, 8, 184, 4), 2, 2);
    const char* names[] = {"オート", "480P", "720P", "1080P", "4K"};
    p.setFont(UiFont(10));
    for (int k = 0; k < 5; ++k) {
        // Stop k sits at x = 20 + 45 k (20, 65, 110, 155, 200), with a 44 px label box centred
        // below it.
        const qreal x = 20 + 45 * k;
        p.setBrush(QColor(0xa9, 0xb6, 0xc8));
        p.drawEllipse(QPointF(x, 10), 3, 3);
        p.setPen(kText);
        p.drawText(QRectF(x - 22, 20, 44, 18), Qt::AlignCenter, QString::fromUtf8(names[k]));
        // The pen goes back to none so the next dot is drawn without an outline.
        p.setPen(Qt::NoPen);
    }
    return img;
}

QImage Knob(int w, int h) {
    return Strip(w, h, [&](QPainter& p, const QRectF& r, int f) {
        // Frames 0-2 take FrameTint's blue shades and frame 3 the grey; a 2 px white ring
        // surrounds each.
        const QColor c = f == 3 ? QColor(0xc8, 0xd0, 0xdb) : FrameTint(kSelect, f);
        p.setPen(QPen(kWhite, 2));
        p.setBrush(c);
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
    });
}

QImage SwitchStrip() {
    return Strip(44, 22, [&](QPainter& p, const QRectF& r, int f) {
        const bool on = f == 2;
        const QColor track = f == 3   ? QColor(0xd5, 0xdc, 0xe6)
                             : on     ? kSelect
                             : f == 1 ? QColor(0xb9, 0xc5, 0xd6)
                                      : QColor(0xa9, 0xb6, 0xc8);
        p.setPen(Qt::NoPen);
        p.setBrush(track);
        // The track is inset 2 px at the sides and 3 px at top and bottom, and radius 8 rounds its
        // ends.
        p.drawRoundedRect(r.adjusted(2, 3, -2, -3), 8, 8);
        p.setBrush(kWhite);
        // The knob centre sits 12 px in from the left, or from the right when on; only frame 2
        // counts as on.
        const qreal cx = on ? r.right() - 12 : r.left() + 12;
        p.drawEllipse(QPointF(cx, r.center().y()), 6.5, 6.5);
    });
}

// The options dialog's page buttons: dark plates with a light pointer when down.
QImage PageButton() {
    return Strip(150, 40, [&](QPainter& p, const QRectF& r, int f) {
        // Plates go from dark (frame 0) to lighter (frame 1) to lightest (frame 2); frame 3 falls
        // back to frame 0's plate.
        const QColor plate = f == 2   ? QColor(0x2f, 0x55, 0x8a)
                             : f == 1 ? QColor(0x26, 0x46, 0x73)
                                      : QColor(0x1a, 0x33, 0x57);
        p.setPen(Qt::NoPen);
        p.setBrush(plate);
        p.drawRect(r);
        if (f == 2) {
            p.setBrush(kAccent);
            // Only the pressed frame gets the accent bar: 4 px wide at the left and 6 px short of
            // the top and bottom.
            p.drawRect(QRectF(r.left(), r.top() + 6, 4, r.height() - 12));
        }
    });
}

// Load.gif: twelve frames of a ring of dots, written as an animated GIF of our own.
class GifWriter {
public:
    // Writes the header and logical screen descriptor: width and height as little-endian 16-bit
    // words, then the packed flags, the background index and the aspect byte.
    GifWriter(int w, int h, std::vector<QRgb> palette) : m_w(w), m_h(h), m_palette(palette) {
        // The global table must hold exactly the 128 entries the flags byte announces, so a short
        // palette is padded with black and a long one is cut.
        m_palette.resize(128, 0);
        m_data += "GIF89a";
        Word(w);
        Word(h);
        // 0xE6 is 1110 0110: a global table is present, colour resolution is 7 bits, the table is
        // unsorted, and its size is 2^(6+1) = 128 entries.
        m_data += char(0xE6); // global table of 128 colours
        m_data += char(0);
        m_data += char(0);
        for (QRgb c : m_palette) {
            m_data += char(qRed(c));
            m_data += char(qGreen(c));
            m_data += char(qBlue(c));
        }
        // An application extension that asks readers to loop; its sub-block 1, 0, 0 gives loop
        // count 0, meaning repeat forever, and the final 0 ends the extension.
        const char loop[] = {'\x21', '\xFF', '\x0B', 'N', 'E', 'T', 'S', 'C', 'A', 'P',
                             'E',    '2',    '.',    '0', 3,   1,   0,   0,   0};
        m_data.append(loop, sizeof loop);
    }

    void Frame(const std::vector<uint8_t>& indexes, int delayCs) {
        // Graphic control extension: 4 data bytes, no disposal or transparency flags, the delay in
        // hundredths of a second as a little-endian word, an unused transparent index and a
        // terminator.
        const char gce[] = {'\x21', '\xF9', 4, 0, char(delayCs & 0xff), char(delayCs >> 8), 0, 0};
        m_data.append(gce, sizeof gce);
        // Image descriptor covering the whole screen from (0, 0), with no local table and no
        // interlace.
        m_data += char(0x2C);
        Word(0);
        Word(0);
        Word(m_w);
        Word(m_h);
        m_data += char(0);
        // With a minimum code size of 7, the clear code is 128, the end code is 129, and codes
        // start 8 bits wide.
        m_data += char(7); // minimum code size
        // Every code stays 8 bits wide: a clear code comes before the table could grow
        // past 256 entries, so no compression but a valid stream any reader takes.
        std::vector<int> codes;
        codes.push_back(128);
        int run = 0;
        for (uint8_t index : indexes) {
            // After a clear, the decoder's table holds 130 entries and gains one for each later
            // code; 120 codes add 119, reaching 249, below the 256 at which codes would widen to 9
            // bits.
            if (run == 120) {
                codes.push_back(128);
                run = 0;
            }
            // Masking to 7 bits keeps pixel codes below the clear and end codes.
            codes.push_back(index & 0x7f);
            ++run;
        }
        // The end code closes the stream; since every code is exactly 8 bits, the bytes are the
        // codes themselves.
        codes.push_back(129);
        QByteArray bytes;
        for (int code : codes)
            bytes += char(code);
        // The data goes out in sub-blocks of at most 255 bytes, each preceded by its length, and a
        // zero-length block ends the image.
        for (int at = 0; at < bytes.size(); at += 255) {
            const int n = std::min<int>(255, bytes.size() - at);
            m_data += char(n);
            m_data += bytes.mid(at, n);
        }
        m_data += char(0);
    }

    // Appends the trailer, so call it once, after the last Frame.
    bool Save(const QString& path) {
        m_data += char(0x3B);
        QFile f(path);
        // Returns false when the file will not open or the write is short, and reports the path on
        // stderr.
        if (!f.open(QIODevice::WriteOnly) || f.write(m_data) != m_data.size()) {
            std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(path));
            return false;
        }
        return true;
    }

private:
    // A 16-bit little-endian word, the form GIF uses for every size and position.
    void Word(int v) {
        m_data += char(v & 0xff);
        m_data += char((v >> 8) & 0xff);
    }
    int m_w, m_h;
    std::vector<QRgb> m_palette;
    QByteArray m_data;
};

bool LoadingAnimation(const QString& path) {
    const int size = 64;
    const QColor back = kPanel;
    const QColor ink = kSelect;
    std::vector<QRgb> palette;
    // Palette index i is the blend t = i / 127 from the background to the blue, so index 0 is the
    // background and 127 is the full blue.
    for (int i = 0; i < 128; ++i) {
        const double t = i / 127.0;
        palette.push_back(qRgb(int(back.red() + (ink.red() - back.red()) * t),
                               int(back.green() + (ink.green() - back.green()) * t),
                               int(back.blue() + (ink.blue() - back.blue()) * t)));
    }
    GifWriter gif(size, size, palette);
    for (int frame = 0; frame < 12; ++frame) {
        QImage img(size, size, QImage::Format_RGB32);
        img.fill(back);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        for (int dot = 0; dot < 12; ++dot) {
            // A dot's age is how many frames ago it was lit: in frame 3, dot 3 has age 0 and full
            // strength, dot 2 has age 1 and 11/12, and dot 4 has age 11 and 1/12, so a fading tail
            // trails the bright dot.
            const int age = (frame - dot + 12) % 12;
            const double strength = 1.0 - age / 12.0;
            QColor c;
            c.setRgbF(back.redF() + (ink.redF() - back.redF()) * strength,
                      back.greenF() + (ink.greenF() - back.greenF()) * strength,
                      back.blueF() + (ink.blueF() - back.blueF()) * strength);
            // Dot 0 sits at the top (angle -90 degrees, point (32, 10)), and each next dot is 30
            // degrees further clockwise on screen; dot 3 is at (54, 32).
            const double a = dot * M_PI / 6 - M_PI / 2;
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(32 + 22 * std::cos(a), 32 + 22 * std::sin(a)), 4.5, 4.5);
        }
        // The painter must end before the pixels are read back.
        p.end();
        // Each pixel lies between the two colours; its index is how far along it is.
        std::vector<uint8_t> indexes;
        indexes.reserve(size * size);
        // Each dot's colour, and its antialiased edge over the background, lies on the line from
        // back to ink, and the dots are about 11.4 px apart with 9 px diameters, so they never
        // mix; a pixel's Manhattan distance from back over span is its place in the blend, for
        // example d = span gives index 127.
        const int span = std::abs(ink.red() - back.red()) + std::abs(ink.green() - back.green()) +
                         std::abs(ink.blue() - back.blue());
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb px = img.pixel(x, y);
                const int d = std::abs(qRed(px) - back.red()) +
                              std::abs(qGreen(px) - back.green()) +
                              std::abs(qBlue(px) - back.blue());
                // max(span, 1) avoids dividing by zero when both colours are equal, and the clamp
                // keeps the index inside the 128-entry palette.
                indexes.push_back(uint8_t(std::clamp(d * 127 / std::max(span, 1), 0, 127)));
            }
        }
        // A delay of 8 hundredths gives 80 ms per frame and 0.96 s per full turn.
        gif.Frame(indexes, 8);
    }
    return gif.Save(path);
}

// Tags/<n>.png: seven cards telling what a new version brings, drawn half-transparent so
// the main window shows through around them.
QImage NewVersionCard(int n) {
    const int w = 440, h = 260;
    QImage img = NewImage(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The whole picture first gets a dark veil at alpha 150, and the card is painted over it at
    // alpha 240.
    p.fillRect(img.rect(), QColor(0x14, 0x28, 0x45, 150));
    QPainterPath card;
    // The card is inset 30 px at the sides and 24 px at the top, making it 380 x 200.
    card.addRoundedRect(QRectF(30, 24, w - 60, h - 60), 12, 12);
    p.fillPath(card, QColor(0xff, 0xff, 0xff, 240));
    // n selects titles[n - 1] and lines[n - 1], so n must be 1 to 7.
    const char* titles[] = {
        "新しいバージョンがあります", "より速い変換",     "新しい出力プロファイル", "字幕の改善",
        "ダウンロードの安定性",       "編集ツールの改善", "今すぐ更新しましょう"};
    const char* lines[] = {"クリックして新機能をご覧ください。",
                           "複数のファイルを同時に、より速く変換します。",
                           "最新の端末向けプロファイルを追加しました。",
                           "字幕の読み込みと表示がより正確になりました。",
                           "長い動画のダウンロードが途切れにくくなりました。",
                           "トリミングとクロップがより使いやすくなりました。",
                           "下のボタンから更新情報を確認できます。"};
    p.setPen(kAccent);
    p.setBrush(kAccent);
    // The number disc is centred at (70, 64) with radius 18; the text box (52, 46, 36, 36) below
    // is the disc's bounding square.
    p.drawEllipse(QPointF(70, 64), 18, 18);
    p.setPen(kWhite);
    p.setFont(UiFont(18, true));
    p.drawText(QRectF(52, 46, 36, 36), Qt::AlignCenter, QString::number(n));
    p.setPen(kText);
    p.setFont(UiFont(19, true));
    p.drawText(QRectF(100, 44, w - 150, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(titles[n - 1]));
    p.setFont(UiFont(13));
    p.setPen(QColor(0x4a, 0x56, 0x68));
    p.drawText(QRectF(52, 100, w - 104, 60), Qt::AlignLeft | Qt::TextWordWrap,
               QString::fromUtf8(lines[n - 1]));
    // Page dots.
    for (int k = 1; k <= 7; ++k) {
        p.setPen(Qt::NoPen);
        p.setBrush(k == n ? kSelect : kPanelLine);
        // Seven dots 16 px apart are centred on the card: k = 1 at x 172, k = 4 at 220 (the
        // middle) and k = 7 at 268.
        p.drawEllipse(QPointF(w / 2.0 - 48 + 16 * (k - 1), 180), 4, 4);
    }
    return img;
}

// "Complete.wav": a short two-note chime, 44.1 kHz, 16-bit mono.
bool Chime(const QString& path) {
    const int rate = 44100;
    // 0.7 s at this rate: 44100 * 7 / 10 = 30870 samples.
    const int samples = rate * 7 / 10;
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // The first note is 1318.5 Hz, decaying as exp(-6 t); from 0.12 s a second note at 1760 Hz
        // joins with its own clock starting at zero and a slower decay.
        double v = 0.5 * std::sin(2 * M_PI * 1318.5 * t) * std::exp(-6 * t);
        if (t > 0.12)
            v += 0.5 * std::sin(2 * M_PI * 1760.0 * (t - 0.12)) * std::exp(-5 * (t - 0.12));
        // A linear ramp over the first 200 samples (about 4.5 ms) keeps the start from clicking.
        const int attack = std::min(i, 200);
        // Each note peaks at 0.5, so v stays within ±1 and within ±0.6 after the gain; the clamp
        // guards the conversion to 16 bits.
        const auto s =
            static_cast<int16_t>(std::clamp(v * 0.6 * attack / 200.0, -1.0, 1.0) * 32767);
        // Samples are stored little-endian, as WAV expects.
        pcm += char(s & 0xff);
        pcm += char((s >> 8) & 0xff);
    }
    QByteArray wav;
    auto u32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            wav += char((v >> (8 * k)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        wav += char(v & 0xff);
        wav += char(v >> 8);
    };
    wav += "RIFF";
    // The RIFF size counts everything after this field: 4 bytes for WAVE, 24 for the fmt chunk and
    // 8 for the data header, then the samples; here that is 36 + 61740 = 61776.
    u32(36 + pcm.size());
    wav += "WAVEfmt ";
    // fmt chunk: 16 bytes long, format 1 (PCM), 1 channel, 44100 Hz, 88200 bytes per second,
    // 2-byte frames and 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(pcm.size());
    wav += pcm;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(wav) != wav.size()) {
        std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

bool DrawUiArt(const QString& binDir) {
    const QString skin = binDir + QStringLiteral("/Skin/");
    bool ok = true;
    // Adds ".png" and keeps going after a failure, folding each result into ok.
    auto save = [&](const QImage& img, const QString& name) {
        ok = Save(img, skin + name + QStringLiteral(".png")) && ok;
    };
    // Task list.
    save(RowBackground(false, false), "list_1");
    save(RowBackground(true, false), "list_2");
    save(RowBackground(false, true), "list_3");
    save(RowBackground(true, true), "list_4");
    save(CheckBox(true), "check_true");
    save(CheckBox(false), "check_false");
    save(Pencil(), "rename_pic");
    save(DonePicture(), "Image_done");
    save(MusicPicture(), "Image_music");
    save(DvdPicture(), "Image_DVD");
    save(SmallIcon(QColor(0x3c, 0x9a, 0x5f), QStringLiteral("♪")), "Image_audio");
    save(SmallIcon(QColor(0x6a, 0x4c, 0x9c), QStringLiteral("T")), "Image_sub");
    save(TextBadge(88, 16, QColor(0xee, 0xf1, 0xf5), kMuted, QStringLiteral("編集不可"), kWhite),
         "Image_edit_no");
    save(TextBadge(60, 18, QColor(0xff, 0xe9, 0xd6), kAccent.darker(140),
                   QStringLiteral("外部エンジン"), kWhite),
         "Image_ffmpeg");
    save(TextBadge(12, 12, kSelect, kWhite, QStringLiteral("?"), kWhite), "Image_merge_help");
    save(ProgressBarPicture(), "Progress_image");
    save(TaskProgressPicture(), "task_progress");
    save(PlayPicture(false), "play_image");
    save(PlayPicture(true), "play_mask_image");
    save(ClosePicture(), "Image_close");
    save(BadgeStrip([](QPainter& p, QPointF c) {
             // Scissors: two loops and crossing blades.
             p.drawEllipse(c + QPointF(-4, 3), 2.2, 2.2);
             p.drawEllipse(c + QPointF(4, 3), 2.2, 2.2);
             p.drawLine(c + QPointF(-2.5, 1.5), c + QPointF(4, -6));
             p.drawLine(c + QPointF(2.5, 1.5), c + QPointF(-4, -6));
         }),
         "Image_clip");
    save(BadgeStrip([](QPainter& p, QPointF c) {
             p.drawLine(c + QPointF(-4, -7), c + QPointF(-4, 4));
             p.drawLine(c + QPointF(-4, 4), c + QPointF(7, 4));
             p.drawLine(c + QPointF(-7, -4), c + QPointF(4, -4));
             p.drawLine(c + QPointF(4, -4), c + QPointF(4, 7));
         }),
         "Image_crop");
    save(BadgeStrip([](QPainter& p, QPointF c) {
             // A sparkle.
             p.drawLine(c + QPointF(0, -7), c + QPointF(0, 7));
             p.drawLine(c + QPointF(-7, 0), c + QPointF(7, 0));
             p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
             p.drawLine(c + QPointF(4, -4), c + QPointF(-4, 4));
         }),
         "Image_effect");

    // Scroll bar.
    save(ScrollButton(true), "sb_up");
    save(ScrollButton(false), "sb_down");
    save(ScrollTrack(), "sb_space");
    save(ScrollBarPicture(), "sb_bar");

    // Check and radio marks of the dialogs' boxes.
    save(CheckBox(true, 16), "chk_on");
    save(CheckBox(false, 16), "chk_off");
    save(RadioMark(true), "radio_on");
    save(RadioMark(false), "radio_off");

    // Buttons.
    const QColor blue = kSelect;
    const QColor slate(0x6b, 0x7a, 0x8f);
    // Plain buttons with no caption and no glyph; the small one is 36 px wide.
    save(ButtonStrip(90, 30, blue, QString(), 13, NoGlyph), "btn_dialog");
    save(ButtonStrip(90, 30, slate, QString(), 13, NoGlyph), "btn_dialog_grey");
    save(ButtonStrip(36, 30, slate, QString(), 13, NoGlyph), "btn_dialog_small");
    // The glyph returns true, so the caption shifts right past the plus drawn 22 px from the
    // frame's left edge.
    save(ButtonStrip(150, 40, kAccent, QStringLiteral("ファイル追加"), 15,
                     [](QPainter& p, const QRectF& r, const QColor& ink) {
                         p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap));
                         const QPointF c(r.left() + 22, r.center().y());
                         p.drawLine(c + QPointF(-7, 0), c + QPointF(7, 0));
                         p.drawLine(c + QPointF(0, -7), c + QPointF(0, 7));
                         return true;
                     }),
         "btn_add");
    // Returns false, and with no caption the arrow stands alone in the middle.
    save(ButtonStrip(24, 40, kAccent.darker(110), QString(), 13,
                     [](QPainter& p, const QRectF& r, const QColor& ink) {
                         p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
                         const QPointF c = r.center();
                         p.drawLine(c + QPointF(-4, -2), c + QPointF(0, 2));
                         p.drawLine(c + QPointF(0, 2), c + QPointF(4, -2));
                         return false;
                     }),
         "btn_add_menu");
    save(ButtonStrip(150, 40, QColor(0x2f, 0x55, 0x8a), QStringLiteral("ダウンロード"), 15,
                     [](QPainter& p, const QRectF& r, const QColor& ink) {
                         p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
                         const QPointF c(r.left() + 22, r.center().y());
                         p.drawLine(c + QPointF(0, -7), c + QPointF(0, 5));
                         p.drawLine(c + QPointF(-5, 0), c + QPointF(0, 5));
                         p.drawLine(c + QPointF(5, 0), c + QPointF(0, 5));
                         p.drawLine(c + QPointF(-7, 8), c + QPointF(7, 8));
                         return true;
                     }),
         "btn_download");
    save(ButtonStrip(110, 40, QColor(0x4a, 0x3f, 0x8c), QStringLiteral("DVD"), 15,
                     [](QPainter& p, const QRectF& r, const QColor& ink) {
                         p.setPen(QPen(ink, 2));
                         p.setBrush(Qt::NoBrush);
                         const QPointF c(r.left() + 22, r.center().y());
                         p.drawEllipse(c, 9, 9);
                         p.drawEllipse(c, 2.5, 2.5);
                         return true;
                     }),
         "btn_dvd");
    save(ButtonStrip(90, 26, slate, QStringLiteral("クリア"), 13, NoGlyph), "btn_clear");
    // The merge list beside the merge switch: two strips flowing into one.
    save(ButtonStrip(28, 26, slate, QString(), 13,
                     [](QPainter& p, const QRectF& r, const QColor& ink) {
                         p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                         p.setBrush(Qt::NoBrush);
                         const QPointF c = r.center();
                         p.drawLine(c + QPointF(-7, -5), c + QPointF(-2, -5));
                         p.drawLine(c + QPointF(-7, 5), c + QPointF(-2, 5));
                         p.drawLine(c + QPointF(-2, -5), c + QPointF(2, 0));
                         p.drawLine(c + QPointF(-2, 5), c + QPointF(2, 0));
                         p.drawLine(c + QPointF(2, 0), c + QPointF(7, 0));
                         p.drawLine(c + QPointF(4, -2.5), c + QPointF(7, 0));
                         p.drawLine(c + QPointF(4, 2.5), c + QPointF(7, 0));
                         return false;
                     }),
         "btn_merge_list");
    save(ButtonStrip(150, 54, kAccent, QStringLiteral("変換開始"), 18,
                     [](QPainter& p, const QRectF& r, const QColor& ink) {
                         const QPointF c(r.left() + 26, r.center().y());
                         QPainterPath tri;
                         tri.moveTo(c + QPointF(-6, -9));
                         tri.lineTo(c + QPointF(9, 0));
                         tri.lineTo(c + QPointF(-6, 9));
                         tri.closeSubpath();
                         p.setPen(Qt::NoPen);
                         p.setBrush(ink);
                         p.drawPath(tri);
                         return true;
                     }),
         "btn_run");
    save(ButtonStrip(150, 54, QColor(0xc9, 0x3c, 0x3c), QStringLiteral("キャンセル"), 18,
                     [](QPainter& p, const QRectF& r, const QColor& ink) {
                         const QPointF c(r.left() + 26, r.center().y());
                         p.setPen(Qt::NoPen);
                         p.setBrush(ink);
                         p.drawRoundedRect(QRectF(c.x() - 7, c.y() - 7, 14, 14), 2, 2);
                         return true;
                     }),
         "btn_cancel");
    save(ButtonStrip(200, 32, QColor(0x2f, 0x55, 0x8a), QString(), 13,
                     [](QPainter& p, const QRectF& r, const QColor& ink) {
                         p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
                         // The arrow sits 18 px in from the right end; the caption is empty, so
                         // returning false changes nothing.
                         const QPointF c(r.right() - 18, r.center().y());
                         p.drawLine(c + QPointF(-4, -2), c + QPointF(0, 2));
                         p.drawLine(c + QPointF(0, 2), c + QPointF(4, -2));
                         return false;
                     }),
         "btn_format");
    save(ButtonStrip(260, 56, kSelect, QStringLiteral("オンラインガイドを開く"), 16,
                     [](QPainter& p, const QRectF& r, const QColor& ink) {
                         const QPointF c(r.left() + 28, r.center().y());
                         p.setPen(QPen(ink, 2));
                         p.setBrush(Qt::NoBrush);
                         p.drawEllipse(c, 10, 10);
                         p.drawEllipse(QRectF(c.x() - 4, c.y() - 10, 8, 20));
                         p.drawLine(c + QPointF(-10, 0), c + QPointF(10, 0));
                         return true;
                     }),
         "btn_guide");
    save(PanelIcon(false), "btn_folder");
    save(PanelIcon(true), "btn_openfolder");
    save(ButtonStrip(120, 28, kSelect, QStringLiteral("保存先を開く"), 13, NoGlyph),
         "btn_open_output");

    // Title-bar icons.
    save(TitleIcon([](QPainter& p, QPointF c, const QColor&) {
             // Gear.
             p.drawEllipse(c, 3.0, 3.0);
             for (int k = 0; k < 8; ++k) {
                 const double a = k * M_PI / 4;
                 p.drawLine(c + QPointF(6 * std::cos(a), 6 * std::sin(a)),
                            c + QPointF(8 * std::cos(a), 8 * std::sin(a)));
             }
             p.drawEllipse(c, 6.0, 6.0);
         }),
         "btn_options");
    save(TitleIcon([](QPainter& p, QPointF c, const QColor& ink) {
             p.drawEllipse(c, 8.0, 8.0);
             p.setFont(UiFont(12, true));
             p.setPen(ink);
             p.drawText(QRectF(c.x() - 8, c.y() - 8, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
         }),
         "btn_help");
    save(TitleIcon([](QPainter& p, QPointF c, const QColor&) {
             for (int k = -1; k <= 1; ++k)
                 p.drawLine(c + QPointF(-7, 5 * k), c + QPointF(7, 5 * k));
         }),
         "btn_menu");
    save(TitleIcon([](QPainter& p, QPointF c, const QColor&) {
             // Circling arrows.
             p.drawArc(QRectF(c.x() - 7, c.y() - 7, 14, 14), 30 * 16, 150 * 16);
             p.drawArc(QRectF(c.x() - 7, c.y() - 7, 14, 14), 210 * 16, 150 * 16);
             p.drawLine(c + QPointF(6, -3.5), c + QPointF(6.5, -8));
             p.drawLine(c + QPointF(-6, 3.5), c + QPointF(-6.5, 8));
         }),
         "btn_update");
    save(TitleIcon([](QPainter& p, QPointF c, const QColor&) {
             // An anvil-like block with a spark: the sibling tool.
             p.drawRoundedRect(QRectF(c.x() - 7, c.y() - 1, 14, 6), 1.5, 1.5);
             p.drawLine(c + QPointF(-3, 5), c + QPointF(-4, 8));
             p.drawLine(c + QPointF(3, 5), c + QPointF(4, 8));
             p.drawLine(c + QPointF(2, -4), c + QPointF(5, -8));
             p.drawLine(c + QPointF(-1, -4), c + QPointF(-1, -8));
         }),
         "btn_chimeforge");
    save(TitleIcon([](QPainter& p, QPointF c, const QColor&) {
             // An arrow up out of a tray: the upload to a server.
             p.drawLine(c + QPointF(0, 3), c + QPointF(0, -8));
             p.drawLine(c + QPointF(-4, -4), c + QPointF(0, -8));
             p.drawLine(c + QPointF(4, -4), c + QPointF(0, -8));
             p.drawPolyline(QPolygonF(
                 {c + QPointF(-8, 1), c + QPointF(-8, 7), c + QPointF(8, 7), c + QPointF(8, 1)}));
         }),
         "btn_ftp");

    // Side panel and bottom bar controls.
    save(ProfileBarBack(), "profile_bak");
    save(QualityBack(), "quality_back");
    save(Knob(16, 16), "quality_knob");
    save(Knob(20, 20), "compress_knob");
    save(SwitchStrip(), "compress_switch");
    save(PageButton(), "page_button");

    // Both GIF files get the same animation.
    ok = LoadingAnimation(binDir + QStringLiteral("/Load.gif")) && ok;
    ok = LoadingAnimation(binDir + QStringLiteral("/LoadDVD.gif")) && ok;
    // Cards 1 to 7, the range NewVersionCard accepts.
    for (int n = 1; n <= 7; ++n)
        ok = Save(NewVersionCard(n), binDir + QStringLiteral("/Tags/%1.png").arg(n)) && ok;
    ok = Chime(binDir + QStringLiteral("/Complete.wav")) && ok;
    // True only if every picture, both GIFs and the chime were written.
    return ok;
}

} // namespace artgen
