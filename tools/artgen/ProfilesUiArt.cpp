// Pictures of the quick profile controls of the main window: flat shapes in the program's
// palette, each state of a strip a shade apart, captions in Noto Sans CJK JP.
#include "ProfilesUiArt.h"

#include "Canvas.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace artgen {

namespace {

// The blue of every active part in this file; the knob rings take their hover and pressed shades
// from it with lighter(115) and darker(125).
const QColor kBlue(0x2f, 0x7d, 0xe1);
// Muted ink for the fourth slice or frame: the bar's drop-down mark in slice 3 and the switch
// caption when off.
const QColor kGreyText(0x9a, 0xa5, 0xb4);

// Sets the size in pixels rather than points, so caption height does not change with the screen's
// DPI.
QFont Font(int px, bool bold = false) {
    QFont f(kUiFont);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// 4 slices of 622 x 21: normal, hover, pressed, start-up.
QImage ProfileBarStrip() {
    // Four slices sit side by side, so the image is 2488 x 21 and slice s starts at x = 622 s.
    const int w = 622, h = 21;
    QImage img = NewImage(w * 4, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Entry s of tops, bottoms and lines belongs to slice s, so the three arrays must keep the
    // same order.
    const QColor tops[4] = {QColor(0xfb, 0xfc, 0xfe), QColor(0xe8, 0xf1, 0xfd),
                            QColor(0xd6, 0xe6, 0xfb), QColor(0xf4, 0xf6, 0xfa)};
    const QColor bottoms[4] = {QColor(0xe9, 0xee, 0xf5), QColor(0xd4, 0xe4, 0xfa),
                               QColor(0xc2, 0xd9, 0xf7), QColor(0xe2, 0xe8, 0xf0)};
    const QColor lines[4] = {kPanelLine, kBlue.lighter(150), kBlue, kPanelLine};
    for (int s = 0; s < 4; ++s) {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, tops[s]);
        g.setColorAt(1, bottoms[s]);
        p.setPen(lines[s]);
        p.setBrush(g);
        // The half-pixel offset and the width less one put the 1 px outline on pixel centres
        // inside the slice; slice 1 spans x 622.5 to 1243.5.
        p.drawRoundedRect(QRectF(s * w + 0.5, 0.5, w - 1, h - 1), 4, 4);
        // The drop-down mark at the right end tells the bar opens the picker.
        p.setPen(Qt::NoPen);
        // Only the start-up slice greys the mark; the other three use the normal text colour.
        p.setBrush(s == 3 ? kGreyText : kText);
        QPainterPath mark;
        // The mark is centred 11 px in from the slice's right edge: in slice 0, cx = 611 and cy =
        // 10.5.
        const double cx = s * w + w - 11, cy = h / 2.0;
        // A downward triangle 8 px wide and 5 px tall, with its apex 3 px below the centre line.
        mark.moveTo(cx - 4, cy - 2);
        mark.lineTo(cx + 4, cy - 2);
        mark.lineTo(cx, cy + 3);
        mark.closeSubpath();
        p.drawPath(mark);
    }
    return img;
}

// The quality rail: 236 x 30, five stops 45 apart with the knob centres at 27 + 45 s.
QImage QualityImage() {
    QImage img = NewImage(236, 30);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xdd, 0xe3, 0xeb));
    // The grey rail spans x 20 to 214 and y 12 to 18, so it shows as a 4 px margin around the blue
    // fill drawn next.
    p.drawRoundedRect(QRectF(20, 12, 194, 6), 3, 3);
    // The gradient runs from the first knob centre (27) to the last (207), so the fill is pale at
    // the first stop and full blue at the fifth.
    QLinearGradient g(27, 0, 207, 0);
    g.setColorAt(0, QColor(0x9e, 0xc5, 0xf5));
    g.setColorAt(1, kBlue);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(24, 13, 186, 4), 2, 2);
    for (int s = 0; s < 5; ++s) {
        // Stop s is centred at 27 + 45 s, which gives 27, 72, 117, 162 and 207 for s = 0 to 4.
        const double x = 27 + 45 * s;
        p.setBrush(Qt::white);
        p.setPen(QPen(kBlue.lighter(130), 1.5));
        p.drawEllipse(QPointF(x, 15), 4, 4);
    }
    return img;
}

// The round knob of both sliders, in four frames of size x size.
QImage KnobStrip(int size) {
    return Strip(size, size, [size](QPainter& p, const QRectF& r, int frame) {
        // Frame 3 gets a grey ring, frames 1 and 2 a lighter and a darker blue, and frame 0 the
        // plain blue; the centre dot below reuses the same colour.
        const QColor ring = frame == 3   ? QColor(0xc3, 0xcb, 0xd6)
                            : frame == 2 ? kBlue.darker(125)
                            : frame == 1 ? kBlue.lighter(115)
                                         : kBlue;
        // The 1.5 px inset is half the widest ring pen, so a 3 px ring still stays inside the
        // frame.
        const QRectF body = r.adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(Qt::NoPen);
        // A faint black copy one pixel lower is drawn first, so it reads as a shadow under the
        // body.
        p.setBrush(QColor(0, 0, 0, 35));
        p.drawEllipse(body.translated(0, 1));
        QLinearGradient g(body.topLeft(), body.bottomLeft());
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, frame == 3 ? QColor(0xee, 0xf0, 0xf3) : QColor(0xe4, 0xec, 0xf7));
        p.setBrush(g);
        // The 28 px quality knob gets a 3 px ring and the 20 px compression knob 2.5 px.
        p.setPen(QPen(ring, size >= 24 ? 3 : 2.5));
        p.drawEllipse(body);
        p.setPen(Qt::NoPen);
        p.setBrush(ring);
        // The centre dot's radius is size / 7: 4 px for the 28 px knob and about 2.9 px for the 20
        // px one.
        p.drawEllipse(body.center(), size / 7.0, size / 7.0);
    });
}

// One stop button: a pill with its caption; down shows it filled.
QImage StopStrip(const QString& caption) {
    return Strip(44, 22, [&](QPainter& p, const QRectF& r, int frame) {
        const QRectF pill = r.adjusted(1, 1, -1, -1);
        // Frame 2 is filled solid blue with white ink and frame 1 pale blue; frame 3's fill is
        // replaced just below.
        QColor fill = frame == 2 ? kBlue : frame == 1 ? QColor(0xe8, 0xf1, 0xfd) : Qt::white;
        QColor line = frame == 3 ? QColor(0xe0, 0xe5, 0xec) : frame == 2 ? kBlue : kPanelLine;
        QColor ink = frame == 2 ? Qt::white : frame == 3 ? QColor(0xbf, 0xc7, 0xd2) : kText;
        if (frame == 3)
            fill = QColor(0xf4, 0xf6, 0xf9);
        p.setPen(line);
        p.setBrush(fill);
        // The radius of 10 is about half the pill's height, so each short end becomes a half
        // circle.
        p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.setPen(ink);
        p.setFont(Font(11, true));
        p.drawText(pill, Qt::AlignCenter, caption);
    });
}

// The compression switch, 64 x 22: "圧縮" and a toggle that is on in the down frame.
QImage SwitchStrip() {
    return Strip(64, 22, [](QPainter& p, const QRectF& r, int frame) {
        const bool on = frame == 2;
        const bool off = frame == 3;
        p.setPen(off ? kGreyText : kText);
        p.setFont(Font(12, true));
        // The caption takes the left 28 px of the frame, and the track begins 3 px later at x +
        // 31.
        p.drawText(QRectF(r.x() + 1, r.y(), 28, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("圧縮"));
        const QRectF track(r.x() + 31, r.y() + 4, 31, 14);
        const QColor trackColour = off          ? QColor(0xe3, 0xe7, 0xed)
                                   : on         ? kBlue
                                   : frame == 1 ? QColor(0xb9, 0xc4, 0xd3)
                                                : QColor(0xc9, 0xd2, 0xde);
        p.setPen(Qt::NoPen);
        p.setBrush(trackColour);
        p.drawRoundedRect(track, 7, 7);
        p.setBrush(off ? QColor(0xf6, 0xf7, 0xf9) : Qt::white);
        // The knob centre sits 7 px in from either end of the 14 px tall track, at the centre of
        // that rounded end; only frame 2 puts it on the right.
        const double knobX = on ? track.right() - 7 : track.left() + 7;
        p.drawEllipse(QPointF(knobX, track.center().y()), 5.5, 5.5);
    });
}

// The compression track under the knob: 556 x 20, the knob's centre runs from 10 to 546.
QImage CompressionTrack() {
    QImage img = NewImage(556, 20);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The gradient and the ticks follow the knob's travel from 10 to 546, not the image width, so
    // the colour under the knob's centre matches its position.
    QLinearGradient g(10, 0, 546, 0);
    g.setColorAt(0, QColor(0xcf, 0xe2, 0xfa));
    g.setColorAt(1, QColor(0xf7, 0xb9, 0x83));
    p.setBrush(g);
    // The bar runs from 6 to 550, a little past each end of the knob's travel.
    p.drawRoundedRect(QRectF(6, 7, 544, 6), 3, 3);
    p.setPen(QPen(QColor(0xa9, 0xb6, 0xc8), 1));
    for (int i = 0; i <= 10; ++i) {
        // Eleven ticks split the 536 px travel into tenths, 53.6 px apart, with the last at 546.
        const double x = 10 + 53.6 * i;
        p.drawLine(QPointF(x, 15), QPointF(x, 18));
    }
    return img;
}

// The drop-down mark of the settings lists, 10 x 6, and its disabled shade.
QImage ComboArrow(const QColor& colour) {
    QImage img = NewImage(10, 6);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath mark;
    // The triangle fills the whole 10 x 6 image, with its apex at the bottom centre.
    mark.moveTo(0, 0);
    mark.lineTo(10, 0);
    mark.lineTo(5, 6);
    mark.closeSubpath();
    p.drawPath(mark);
    return img;
}

} // namespace

bool DrawProfilesUiArt(const QString& binDir) {
    const QString dir = binDir + QStringLiteral("/Skin/Profiles/");
    // Each later save is written as Save(...) && ok, so Save still runs after an earlier failure;
    // ok && Save(...) would skip it.
    bool ok = Save(ProfileBarStrip(), dir + QStringLiteral("profile_bak.png"));
    ok = Save(QualityImage(), dir + QStringLiteral("QC_Image.png")) && ok;
    ok = Save(KnobStrip(28), dir + QStringLiteral("QC_BUTTON.png")) && ok;
    // Caption s goes to QC_stop<s>.png, so "AUTO" becomes QC_stop0.png and "4K" becomes
    // QC_stop4.png.
    const char* captions[5] = {"AUTO", "480", "720", "1080", "4K"};
    for (int s = 0; s < 5; ++s) {
        ok = Save(StopStrip(QString::fromLatin1(captions[s])),
                  dir + QStringLiteral("QC_stop%1.png").arg(s)) &&
             ok;
    }
    ok = Save(SwitchStrip(), dir + QStringLiteral("compress_switch.png")) && ok;
    ok = Save(CompressionTrack(), dir + QStringLiteral("compress_track.png")) && ok;
    // The same knob drawing serves both sliders: 28 px for QC_BUTTON above and 20 px here.
    ok = Save(KnobStrip(20), dir + QStringLiteral("compress_button.png")) && ok;
    ok = Save(ComboArrow(kText), dir + QStringLiteral("combo_arrow.png")) && ok;
    ok = Save(ComboArrow(QColor(0xc3, 0xcb, 0xd6)), dir + QStringLiteral("combo_arrow_off.png")) &&
         ok;
    // False if any Save call returned false; every file is still attempted.
    return ok;
}

} // namespace artgen
