/*
 * Paints the program's fixed artwork with QPainter and writes each picture as a PNG under the
 * given binary folder. DrawCoreArt is the only entry point. It builds the splash card, one icon
 * per size in kProgramIconSizes, the main window background, the empty-list hint and two
 * four-frame title-bar buttons, and hands each image to Save. DrawLogoMark is the one shared
 * drawing, reused by the splash, the title bar and the icons at different radii. TitleButton hands
 * Strip a per-frame painter lambda. The pictures share nothing beyond the palette and font from
 * Canvas.h.
 */
#include "CoreArt.h"

#include "Canvas.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace artgen {

// Draws the accent disc of radius r around centre, with a white play triangle and two translucent
// white arcs. save and restore keep its pen and brush changes from reaching the caller's later
// drawing.
static void DrawLogoMark(QPainter& p, const QPointF& centre, double r) {
    // A play triangle inside two arcs: a file turning into another.
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient g(centre, r);
    g.setColorAt(0, kAccent.lighter(120));
    g.setColorAt(1, kAccent.darker(115));
    p.setBrush(g);
    p.drawEllipse(centre, r, r);
    QPainterPath tri;
    tri.moveTo(centre + QPointF(-r * 0.30, -r * 0.45));
    tri.lineTo(centre + QPointF(r * 0.50, 0));
    tri.lineTo(centre + QPointF(-r * 0.30, r * 0.45));
    tri.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(tri);
    p.setPen(QPen(QColor(255, 255, 255, 170), r * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree. Each arc sweeps 120 degrees on a circle of radius 0.78
    // r: this one runs from 30 to 150, the next from 210 to 330, leaving gaps at left and right.
    p.drawArc(QRectF(centre.x() - r * 0.78, centre.y() - r * 0.78, r * 1.56, r * 1.56), 30 * 16,
              120 * 16);
    p.drawArc(QRectF(centre.x() - r * 0.78, centre.y() - r * 0.78, r * 1.56, r * 1.56), 210 * 16,
              120 * 16);
    p.restore();
}

// A 420 by 160 card on a transparent canvas. The card is inset 4 pixels so the shadow rings fit
// around it.
static QImage Splash() {
    QImage img = NewImage(420, 160);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath body;
    body.addRoundedRect(QRectF(4, 4, 412, 152), 18, 18);
    // Soft shadow under the card.
    for (int i = 4; i > 0; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(QRectF(4 - i, 6 - i, 412 + 2 * i, 152 + 2 * i), 18 + i, 18 + i);
        p.fillPath(shadow, QColor(0, 0, 0, 12));
    }
    QLinearGradient g(0, 0, 0, 160);
    g.setColorAt(0, kChromeTop);
    g.setColorAt(1, kChromeBottom);
    // The body is filled after the shadow loop so it covers the inner part of every shadow layer.
    p.fillPath(body, g);
    // Mark of radius 44 centred at y 80, the middle of the 160-high card, with the text block to
    // its right starting at x 142.
    DrawLogoMark(p, QPointF(82, 80), 44);
    QFont title(kUiFont);
    title.setPixelSize(46);
    title.setWeight(QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(142, 30, 260, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Quavix"));
    QFont sub(kUiFont);
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(QColor(0xc8, 0xd6, 0xea));
    p.drawText(QRectF(144, 88, 260, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ビデオ一括変換"));
    p.setPen(QColor(0x8f, 0xa6, 0xc6));
    sub.setPixelSize(11);
    p.setFont(sub);
    p.drawText(QRectF(144, 116, 260, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Orvane Soft"));
    return img;
}

// Window background of 1000 by 640 in fixed bands: title bar 0 to 64, tool strip 64 to 96, list
// well and side panel 99.5 to 569.5, bottom bar 574 to 640.
static QImage MainBackground() {
    const int w = 1000, h = 640;
    QImage img = NewImage(w, h, kPanel);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, kChromeTop);
    g.setColorAt(1, kChromeBottom);
    p.fillRect(QRect(0, 0, w, 64), g);
    DrawLogoMark(p, QPointF(34, 32), 18);
    QFont title(kUiFont);
    title.setPixelSize(22);
    title.setWeight(QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(62, 0, 200, 64), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quavix"));
    // Tool strip under the title bar.
    p.fillRect(QRect(0, 64, w, 32), QColor(0xe9, 0xee, 0xf5));
    p.setPen(kPanelLine);
    p.drawLine(0, 95, w, 95);
    // Task list well (list and scroll bar) and the profile side panel.
    p.setBrush(Qt::white);
    // Half-pixel coordinates put the 1-pixel outlines on pixel centres, so they stay sharp with
    // antialiasing on. The pen is still kPanelLine from the strip's bottom line.
    p.drawRect(QRectF(1.5, 99.5, 736, 470));
    p.setBrush(QColor(0xfb, 0xfc, 0xfe));
    p.drawRoundedRect(QRectF(743.5, 99.5, 252, 470), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Borderless white card inside the side panel, drawn after the pen is cleared.
    p.drawRoundedRect(QRectF(759, 143, 200, 230), 8, 8);
    // Bottom bar with the compression track.
    QLinearGradient b(0, 574, 0, 640);
    b.setColorAt(0, QColor(0xe6, 0xeb, 0xf2));
    b.setColorAt(1, QColor(0xd9, 0xe0, 0xea));
    p.fillRect(QRect(0, 574, w, 66), b);
    p.setPen(kPanelLine);
    p.drawLine(0, 574, w, 574);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc4, 0xcf, 0xdd));
    // A 4-pixel rounded groove for the compression track, 562 wide starting at x 190.
    p.drawRoundedRect(QRectF(190, 587, 562, 4), 2, 2);
    return img;
}

// Dashed rounded border with a plus sign centred at (150,70), 52 pixels across, above a centred
// line of text.
static QImage EmptyListPicture() {
    QImage img = NewImage(300, 180);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kPanelLine, 3, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10, 10, 280, 160), 14, 14);
    p.setPen(QPen(QColor(0xa9, 0xb6, 0xc8), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(150, 44), QPointF(150, 96));
    p.drawLine(QPointF(124, 70), QPointF(176, 70));
    QFont f(kUiFont);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(QColor(0x7d, 0x8b, 0x9e));
    p.drawText(QRectF(10, 110, 280, 40), Qt::AlignCenter,
               QStringLiteral("ここにファイルをドロップ"));
    return img;
}

// A small square title-bar button: a glyph on a faint rounded plate that lights up on
// hover and darkens when pressed.
template <typename Glyph> static QImage TitleButton(const QColor& hoverColor, Glyph glyph) {
    // Frames 0 (normal) and 3 (disabled) get a fully transparent plate, frame 1 gets hoverColor
    // and frame 2 gets hoverColor.darker(130). Only the disabled frame fades the glyph, to alpha
    // 90. Capturing by reference works because Strip calls the lambda before returning.
    return Strip(28, 28, [&](QPainter& p, const QRectF& r, int frame) {
        QColor plate = frame == 1   ? hoverColor
                       : frame == 2 ? hoverColor.darker(130)
                                    : QColor(255, 255, 255, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(plate);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 5, 5);
        QColor ink = frame == 3 ? QColor(255, 255, 255, 90) : Qt::white;
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
        glyph(p, r.center());
    });
}

// The program's icon: the splash's mark filling the square, at one size per file so each
// is drawn for its size rather than scaled.
static QImage ProgramIcon(int size) {
    // Radius 0.47 of size leaves a thin margin: at 16 pixels the disc is 15.04 across.
    QImage img = NewImage(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    DrawLogoMark(p, QPointF(size / 2.0, size / 2.0), size * 0.47);
    return img;
}

bool DrawCoreArt(const QString& binDir) {
    // The splash goes under a .dll name, but Save still writes PNG data. The later saves use ok &=
    // so every Save runs and the result is false if any one failed.
    bool ok = Save(Splash(), binDir + "/RJL.dll");
    for (int size : kProgramIconSizes)
        ok &= Save(ProgramIcon(size), binDir + QStringLiteral("/Icon/quavix_%1.png").arg(size));
    ok &= Save(MainBackground(), binDir + "/Skin/main_back.png");
    ok &= Save(EmptyListPicture(), binDir + "/Skin/empty_list.png");
    ok &= Save(TitleButton(QColor(255, 255, 255, 60),
                           [](QPainter& p, QPointF c) {
                               // Minimize glyph: a horizontal bar 12 wide, 4 below the frame
                               // centre.
                               p.drawLine(c + QPointF(-6, 4), c + QPointF(6, 4));
                           }),
               binDir + "/Skin/btn_minimize.png");
    // Close button: a red hover plate and an X made of two diagonals, 10 units each way.
    ok &= Save(TitleButton(QColor(0xe0, 0x4b, 0x4b),
                           [](QPainter& p, QPointF c) {
                               p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
                               p.drawLine(c + QPointF(5, -5), c + QPointF(-5, 5));
                           }),
               binDir + "/Skin/btn_close.png");
    return ok;
}

} // namespace artgen
