/*
 * Draws every bitmap of the preview player in code with QPainter, so no image files are needed.
 * Small helpers make a transparent canvas or a top-to-bottom gradient. DrawGlyph paints each
 * transport or caption symbol scaled to the shorter side of the rectangle it is given. DrawFrame
 * wraps a glyph in its button background for one of four frame indices, and ButtonStrip lays those
 * four frames side by side. The remaining public functions each return one fixed-size piece of bar
 * chrome, volume control, speaker, seek bar part or logo.
 */
#include "ui/editing/PlayerPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace quavix::ui::playerart {

namespace {

// The shared palette: two bar gradient ends, a line colour, glyph, accent and muted colours,
// reused by the pictures below.
const QColor kBarTop(0x2a, 0x30, 0x3a);
const QColor kBarBottom(0x12, 0x15, 0x1a);
const QColor kLine(0x3c, 0x44, 0x52);
const QColor kGlyph(0xd8, 0xde, 0xe8);
const QColor kAccent(0xff, 0x8a, 0x2a);
const QColor kMuted(0x6a, 0x73, 0x80);

// Premultiplied ARGB filled transparent, so anything left unpainted stays see-through when the
// picture is drawn over another widget.
QImage Blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// RGB32 has no alpha, but the gradient covers every pixel, so the image is opaque, running from
// top at row 0 to bottom at row h.
QImage Vertical(int w, int h, const QColor& top, const QColor& bottom) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    return img;
}

// The transport and caption glyphs, drawn into r.
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& r, const QColor& c) {
    // All sizes derive from s, the shorter side, and are offsets from the centre m, so a glyph
    // stays centred and square in any rectangle.
    const QPointF m = r.center();
    const double s = std::min(r.width(), r.height());
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // A filled triangle around centre x cx: the back edge sits 0.45*size behind cx, the tip
    // 0.55*size ahead, and it is 1.1*size tall; right picks the direction. For Play in a 42-pixel
    // well, size is 15.12, so the back edge is about 6.8 left of cx and the tip 8.3 right.
    auto triangle = [&](double cx, double size, bool right) {
        const double d = right ? 1 : -1;
        QPainterPath t;
        t.moveTo(cx - d * size * 0.45, m.y() - size * 0.55);
        t.lineTo(cx + d * size * 0.55, m.y());
        t.lineTo(cx - d * size * 0.45, m.y() + size * 0.55);
        t.closeSubpath();
        p.drawPath(t);
    };
    switch (glyph) {
    case Glyph::Stop:
        p.drawRoundedRect(QRectF(m.x() - s * 0.16, m.y() - s * 0.16, s * 0.32, s * 0.32), 2, 2);
        break;
    case Glyph::Play:
        triangle(m.x() + s * 0.03, s * 0.36, true);
        break;
    case Glyph::Pause:
        // Two bars 0.12*s wide with a 0.1*s gap, together spanning -0.17*s to +0.17*s around the
        // centre.
        p.drawRoundedRect(QRectF(m.x() - s * 0.17, m.y() - s * 0.2, s * 0.12, s * 0.4), 1, 1);
        p.drawRoundedRect(QRectF(m.x() + s * 0.05, m.y() - s * 0.2, s * 0.12, s * 0.4), 1, 1);
        break;
    case Glyph::Previous:
        // A bar on the left and two left-pointing triangles; Next mirrors this with the bar on the
        // right.
        p.drawRect(QRectF(m.x() - s * 0.2, m.y() - s * 0.14, s * 0.05, s * 0.28));
        triangle(m.x() - s * 0.02, s * 0.26, false);
        triangle(m.x() + s * 0.14, s * 0.26, false);
        break;
    case Glyph::Next:
        triangle(m.x() - s * 0.14, s * 0.26, true);
        triangle(m.x() + s * 0.02, s * 0.26, true);
        p.drawRect(QRectF(m.x() + s * 0.15, m.y() - s * 0.14, s * 0.05, s * 0.28));
        break;
    case Glyph::Close: {
        // Close switches to a round-capped stroke; the lines do not use the brush.
        p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
        const double d = s * 0.26;
        p.drawLine(m + QPointF(-d, -d), m + QPointF(d, d));
        p.drawLine(m + QPointF(-d, d), m + QPointF(d, -d));
        break;
    }
    case Glyph::Maximise:
        p.setPen(QPen(c, 1.4));
        // Maximise and Restore are outlines, so the brush is cleared and only the pen draws.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(m.x() - s * 0.28, m.y() - s * 0.24, s * 0.56, s * 0.48));
        break;
    case Glyph::Restore:
        p.setPen(QPen(c, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(m.x() - s * 0.3, m.y() - s * 0.1, s * 0.4, s * 0.34));
        // The polyline draws the back window's top and right edges, starting on the front
        // rectangle's top edge and ending on its right edge, so the two outlines look stacked.
        p.drawPolyline(QPolygonF({QPointF(m.x() - s * 0.16, m.y() - s * 0.1),
                                  QPointF(m.x() - s * 0.16, m.y() - s * 0.26),
                                  QPointF(m.x() + s * 0.26, m.y() - s * 0.26),
                                  QPointF(m.x() + s * 0.26, m.y() + s * 0.08),
                                  QPointF(m.x() + s * 0.1, m.y() + s * 0.08)}));
        break;
    }
}

// Close, Maximise and Restore get the flat caption style; every other glyph gets the round well.
bool IsCaptionGlyph(Glyph g) {
    return g == Glyph::Close || g == Glyph::Maximise || g == Glyph::Restore;
}

// One frame: a round well for the transport buttons, a flat square for the caption ones.
void DrawFrame(QPainter& p, Glyph glyph, const QRectF& r, int frame) {
    // Frame 3 mutes the glyph, frame 0 uses the normal glyph colour, and frames 1 and 2 turn it
    // white.
    const QColor glyphColour = frame == 3 ? kMuted : frame == 0 ? kGlyph : QColor(Qt::white);
    if (IsCaptionGlyph(glyph)) {
        // Caption buttons get a background only in frames 1 and 2, darker in frame 2; frames 0 and
        // 3 are just the glyph over transparency. Close has its own fill colour.
        if (frame == 1 || frame == 2) {
            const QColor fill = glyph == Glyph::Close ? QColor(0xd9, 0x3b, 0x3b) : kLine;
            p.setPen(Qt::NoPen);
            p.setBrush(frame == 2 ? fill.darker(130) : fill);
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 3, 3);
        }
        DrawGlyph(p, glyph, r, glyphColour);
        return;
    }
    const bool main = glyph == Glyph::Play || glyph == Glyph::Pause;
    // The well is a circle whose diameter is the shorter side minus 6 for Play and Pause and minus
    // 12 otherwise: 42 for the 53x48 Play frame, 31 for a 43x48 one.
    const double d = std::min(r.width(), r.height()) - (main ? 6 : 12);
    const QRectF well(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    // The gradient centre is raised a quarter of the diameter with radius 0.75*d, giving a lit
    // top. Frames 1 and 2 lighten or darken the base, and frame 3 replaces it with the bar
    // colours.
    QRadialGradient g(well.center() - QPointF(0, d * 0.25), d * 0.75);
    const QColor base = main ? kAccent : QColor(0x3a, 0x42, 0x50);
    const QColor lit = frame == 1 ? base.lighter(125) : frame == 2 ? base.darker(125) : base;
    g.setColorAt(0, frame == 3 ? kLine : lit.lighter(120));
    g.setColorAt(1, frame == 3 ? kBarBottom : lit.darker(140));
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.setBrush(g);
    p.drawEllipse(well);
    // Play and Pause keep a white glyph on their accent well except when disabled.
    DrawGlyph(p, glyph, well, main && frame != 3 ? QColor(Qt::white) : glyphColour);
}

} // namespace

QImage ButtonStrip(Glyph glyph, const QSize& size) {
    // Frame f occupies x from f*width to (f+1)*width, so the strip is four frames wide and one
    // frame high.
    QImage img = Blank(size.width() * 4, size.height());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f < 4; ++f)
        DrawFrame(p, glyph, QRectF(f * size.width(), 0, size.width(), size.height()), f);
    return img;
}

QImage TitleBar() {
    // A 64x21 gradient closed by a dark line on its last row.
    QImage img = Vertical(64, 21, kBarTop, kBarBottom);
    QPainter p(&img);
    p.setPen(QColor(0, 0, 0));
    p.drawLine(0, 20, 63, 20);
    return img;
}

QImage TitleCaption() {
    // The bar is scaled to 122 wide, bottom line included. A small accent triangle and the title
    // text, starting at x 22, are then drawn on it.
    QImage img = TitleBar().scaled(122, 21);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    QPainterPath t;
    t.moveTo(8, 5);
    t.lineTo(17, 10.5);
    t.lineTo(8, 16);
    t.closeSubpath();
    p.drawPath(t);
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kGlyph);
    p.drawText(QRect(22, 0, 100, 21), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Quavix Player"));
    return img;
}

QImage BottomBar() {
    // A 64x51 gradient with a line on its top row, the edge opposite TitleBar's line.
    QImage img = Vertical(64, 51, kBarTop, kBarBottom);
    QPainter p(&img);
    p.setPen(kLine);
    p.drawLine(0, 0, 63, 0);
    return img;
}

QImage BottomRightEnd() {
    // The same gradient as BottomBar without the line, 25 wide.
    return Vertical(25, 51, kBarTop, kBarBottom);
}

QImage ResizeGrip() {
    QImage img = Blank(25, 25);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kMuted, 1.4));
    // Diagonal strokes running from the bottom edge to the right edge, each 5 pixels further from
    // the corner point (22,22).
    for (int k = 0; k < 3; ++k)
        p.drawLine(QPointF(22 - k * 5, 22), QPointF(22, 22 - k * 5));
    return img;
}

QImage VolumeTrack() {
    QImage img = Blank(58, 10);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kLine);
    // The track is a 4-pixel band on rows 3 to 6 of a 10-high image; VolumeFill uses the same
    // rows, so the two line up when stacked.
    p.drawRoundedRect(QRectF(0, 3, 58, 4), 2, 2);
    return img;
}

QImage VolumeFill() {
    QImage img = Blank(3, 10);
    QPainter p(&img);
    p.fillRect(QRect(0, 3, 3, 4), kAccent);
    return img;
}

QImage VolumeKnob() {
    QImage img = Blank(5, 10);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0, 0, 5, 10), 2, 2);
    return img;
}

QImage Speaker(bool muted) {
    QImage img = Blank(15, 15);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyph);
    // The speaker body: a box from x 1 to 4 and a cone widening out to x 8.
    p.drawPolygon(QPolygonF({QPointF(1, 5), QPointF(4, 5), QPointF(8, 1.5), QPointF(8, 13.5),
                             QPointF(4, 10), QPointF(1, 10)}));
    // Muted adds a cross right of the cone. Otherwise two arcs sweep 120 degrees centred on the
    // rightward direction, with Qt angles given in sixteenths of a degree.
    if (muted) {
        p.setPen(QPen(QColor(0xd9, 0x3b, 0x3b), 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 5), QPointF(14, 10));
        p.drawLine(QPointF(10, 10), QPointF(14, 5));
    } else {
        p.setPen(QPen(kGlyph, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 4, 6, 7), -60 * 16, 120 * 16);
        p.drawArc(QRectF(5, 1.5, 9.5, 12), -60 * 16, 120 * 16);
    }
    return img;
}

QImage Logo() {
    // A 464x291 canvas. The 200x140 frame at x 132 is centred horizontally, since 132 + 100 = 232
    // is half of 464.
    QImage img = Blank(464, 291);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A film frame with the play mark and the program's name under it.
    const QRectF frame(132, 40, 200, 140);
    p.setPen(QPen(QColor(0x3a, 0x42, 0x50), 3));
    p.setBrush(QColor(0x18, 0x1c, 0x22));
    p.drawRoundedRect(frame, 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x42, 0x50));
    // Six sprocket holes 30 apart along the top and bottom inner edges, spanning x 146 to 310,
    // inside the frame's right edge at 332.
    for (int k = 0; k < 6; ++k) {
        p.drawRoundedRect(QRectF(146 + k * 30, 48, 14, 9), 2, 2);
        p.drawRoundedRect(QRectF(146 + k * 30, 163, 14, 9), 2, 2);
    }
    // An accent circle of radius 38 at the frame centre, its light spot raised 12 pixels; the
    // white triangle over it runs from 12 left to 20 right of centre.
    QRadialGradient g(frame.center() - QPointF(0, 12), 52);
    g.setColorAt(0, kAccent.lighter(120));
    g.setColorAt(1, kAccent.darker(130));
    p.setBrush(g);
    p.drawEllipse(frame.center(), 38, 38);
    p.setBrush(Qt::white);
    const QPointF c = frame.center();
    p.drawPolygon(QPolygonF({c + QPointF(-12, -18), c + QPointF(20, 0), c + QPointF(-12, 18)}));
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kGlyph);
    // The name and subtitle are centred across the full canvas width, in rows below the frame.
    p.drawText(QRectF(0, 196, 464, 44), Qt::AlignCenter, QStringLiteral("Quavix"));
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.setPen(kMuted);
    p.drawText(QRectF(0, 240, 464, 24), Qt::AlignCenter, QStringLiteral("プレビュー"));
    return img;
}

QImage SeekGroove(int width) {
    // The image is at least 1 wide: a translucent dark band with the groove inset 6 pixels on each
    // side. SeekSlider maps positions with the same 6-pixel inset.
    QImage img = Blank(std::max(width, 1), 25);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(0x12, 0x15, 0x1a, 210));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kLine);
    p.drawRoundedRect(QRectF(6, 9, width - 12, 5), 2.5, 2.5);
    return img;
}

QImage SeekThumb() {
    QImage img = Blank(13, 13);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kAccent, 2));
    p.setBrush(Qt::white);
    // A 10-pixel circle offset by 1.5, so its 2-pixel outline fits inside the 13x13 image.
    p.drawEllipse(QRectF(1.5, 1.5, 10, 10));
    return img;
}

QImage SeekPlayed() {
    // An opaque 4x5 block of the accent colour, meant to be stretched.
    QImage img(4, 5, QImage::Format_RGB32);
    img.fill(kAccent);
    return img;
}

} // namespace quavix::ui::playerart
