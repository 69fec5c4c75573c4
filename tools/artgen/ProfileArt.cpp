// Profile pictures: a file, disc or device badge with its label for every icon name of the
// catalogue, the same drawing scaled down for the picker tiles, and the category icons.
#include "ProfileArt.h"

#include "Canvas.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringDecoder>
#include <QStringList>
#include <cstdio>

namespace artgen {

namespace {

// Size of every large profile picture. All the Draw routines below use fixed coordinates laid out
// for this 200 by 230 canvas, so changing these numbers without moving those misplaces the
// drawings.
constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 230;
// Picker tile size. TilePicture scales the 200-wide drawing to this width, a factor of 0.425.
constexpr int kTileWidth = 85;
constexpr int kTileHeight = 110;
constexpr int kCategoryIconSize = 16;
// Number of category icons written, Format/Root/0.png up to 13.png. It also sizes the colour table
// in CategoryIcon, so both must change together.
constexpr int kCategoryCount = 14;

// Selects the routine DrawPicture calls; each value has exactly one case there.
enum class Shape {
    VideoFile,
    AudioFile,
    Disc,
    Phone,
    Tablet,
    Television,
    Console,
    Handheld,
    Player,
    WebBadge
};

// Everything one picture needs. colour is the base from which every tint in the drawing is taken
// with lighter or darker. Only DrawFile draws caption, and disc and device rows leave it empty.
struct IconStyle {
    Shape shape;
    QString label;
    QColor colour;
    QString caption; // small text under the label of file badges
};

// Linear search of the table with a case-insensitive compare, so "mp4" and "MP4" both get the MP4
// row. If two rows shared a name, the first would win.
IconStyle StyleFor(const QString& icon) {
    struct Row {
        const char* icon;
        Shape shape;
        const char* label;
        QRgb colour;
        const char* caption;
    };
    static const Row rows[] = {
        {"MP4", Shape::VideoFile, "MP4", 0x2b7bd6, "VIDEO"},
        {"M4V", Shape::VideoFile, "M4V", 0x3a8ee6, "VIDEO"},
        {"MOV", Shape::VideoFile, "MOV", 0x4a5bd4, "QUICKTIME"},
        {"MKV", Shape::VideoFile, "MKV", 0x3c9a5f, "MATROSKA"},
        {"AVI", Shape::VideoFile, "AVI", 0xd1462f, "VIDEO"},
        {"WMV", Shape::VideoFile, "WMV", 0x1f78b4, "WINDOWS MEDIA"},
        {"ASF", Shape::VideoFile, "ASF", 0x2a6f97, "WINDOWS MEDIA"},
        {"FLV", Shape::VideoFile, "FLV", 0xc0392b, "FLASH VIDEO"},
        {"SWF", Shape::VideoFile, "SWF", 0xb03a2e, "FLASH"},
        {"F4V", Shape::VideoFile, "F4V", 0xa93226, "FLASH VIDEO"},
        {"WEBM", Shape::VideoFile, "WebM", 0x6a4c9c, "HTML5 VIDEO"},
        {"OGG", Shape::VideoFile, "OGG", 0x8e5b2d, "OGG"},
        {"MPG", Shape::VideoFile, "MPEG", 0x5d6d7e, "MPEG-1/2"},
        {"TS", Shape::VideoFile, "TS", 0x34495e, "MPEG-TS"},
        {"TRP", Shape::VideoFile, "TRP", 0x2c3e50, "HDTV STREAM"},
        {"DV", Shape::VideoFile, "DV", 0x7d5ba6, "DIGITAL VIDEO"},
        {"3GP", Shape::VideoFile, "3GP", 0x16a085, "MOBILE"},
        {"3G2", Shape::VideoFile, "3G2", 0x138d75, "MOBILE"},
        {"RM", Shape::VideoFile, "RM", 0x2874a6, "REALMEDIA"},
        {"HEVC", Shape::VideoFile, "HEVC", 0x00897b, "H.265"},
        {"4K", Shape::VideoFile, "4K", 0xe67e22, "ULTRA HD"},
        {"MP3", Shape::AudioFile, "MP3", 0xe74c3c, "AUDIO"},
        {"M4A", Shape::AudioFile, "M4A", 0x9b59b6, "AUDIO"},
        {"AAC", Shape::AudioFile, "AAC", 0x8e44ad, "AUDIO"},
        {"AC3", Shape::AudioFile, "AC3", 0x34495e, "DOLBY 5.1"},
        {"WAV", Shape::AudioFile, "WAV", 0x27ae60, "PCM AUDIO"},
        {"FLAC", Shape::AudioFile, "FLAC", 0x16a085, "LOSSLESS"},
        {"WMA", Shape::AudioFile, "WMA", 0x2980b9, "AUDIO"},
        {"M4R", Shape::AudioFile, "M4R", 0xd35400, "RINGTONE"},
        {"DVD", Shape::Disc, "DVD", 0x5b2c83, ""},
        {"VCD", Shape::Disc, "VCD", 0x1b6ca8, ""},
        {"SVCD", Shape::Disc, "SVCD", 0x117a65, ""},
        {"VOB", Shape::Disc, "VOB", 0x6c3483, ""},
        {"IPHONE", Shape::Phone, "iPhone", 0x3d3d3d, ""},
        {"GALAXY", Shape::Phone, "Galaxy", 0x1428a0, ""},
        {"HTC", Shape::Phone, "HTC", 0x4e9a1e, ""},
        {"BLACKBERRY", Shape::Phone, "BlackBerry", 0x222222, ""},
        {"NOKIA", Shape::Phone, "Nokia", 0x124191, ""},
        {"LUMIA", Shape::Phone, "Lumia", 0x0089c7, ""},
        {"XPERIA", Shape::Phone, "Xperia", 0x5c6bc0, ""},
        {"ANDROID", Shape::Phone, "Android", 0x2e9d5e, ""},
        {"PIXEL", Shape::Phone, "Pixel", 0x4285f4, ""},
        {"IPAD", Shape::Tablet, "iPad", 0x555555, ""},
        {"GALAXYTAB", Shape::Tablet, "Galaxy Tab", 0x1428a0, ""},
        {"KINDLE", Shape::Tablet, "Fire HD", 0xd68910, ""},
        {"TV", Shape::Television, "TV", 0x34495e, ""},
        {"HDTV", Shape::Television, "HDTV", 0x1f618d, ""},
        {"UHDTV", Shape::Television, "4K UHD", 0xb9770e, ""},
        {"APPLETV", Shape::Television, "Apple TV", 0x333333, ""},
        {"PS4", Shape::Console, "PS4", 0x003087, ""},
        {"PS5", Shape::Console, "PS5", 0x2f4f8f, ""},
        {"XBOX", Shape::Console, "Xbox", 0x107c10, ""},
        {"PSP", Shape::Handheld, "PSP", 0x222222, ""},
        {"PSVITA", Shape::Handheld, "PS Vita", 0x1f3a93, ""},
        {"SWITCH", Shape::Handheld, "Switch", 0xd0101b, ""},
        {"IPOD", Shape::Player, "iPod", 0x7f8c8d, ""},
        {"YOUTUBE", Shape::WebBadge, "YouTube", 0xe62117, ""},
        {"VIMEO", Shape::WebBadge, "Vimeo", 0x1a9fd0, ""},
        {"FACEBOOK", Shape::WebBadge, "Facebook", 0x1877f2, ""},
        {"TWITTER", Shape::WebBadge, "X", 0x111111, ""},
        {"INSTAGRAM", Shape::WebBadge, "Instagram", 0xc13584, ""},
        {"TIKTOK", Shape::WebBadge, "TikTok", 0x161823, ""},
    };
    for (const Row& row : rows) {
        // Label and caption are converted from UTF-8, the style colour from the row's RGB value.
        if (icon.compare(QLatin1String(row.icon), Qt::CaseInsensitive) == 0)
            return {row.shape, QString::fromUtf8(row.label), QColor::fromRgb(row.colour),
                    QString::fromUtf8(row.caption)};
    }
    // A name the table does not know still gets a readable file badge of its own colour.
    const QColor colour = QColor::fromHsv(int(qHash(icon) % 360), 150, 170);
    // The label is the name's first six characters with case kept: "ABCDEFGH" shows "ABCDEF".
    // Names of six characters or fewer appear whole.
    return {Shape::VideoFile, icon.left(6), colour, QStringLiteral("VIDEO")};
}

// Tries pixel sizes from maxPixels down to 9 and returns the first whose text advance fits
// maxWidth. If none fits, it settles at 8 pixels. With maxPixels of 8 or less the loop never runs
// and 8 is returned.
QFont FitFont(const QString& text, qreal maxWidth, int maxPixels, bool bold = true) {
    QFont font(kUiFont);
    font.setBold(bold);
    for (int px = maxPixels; px > 8; --px) {
        font.setPixelSize(px);
        if (QFontMetricsF(font).horizontalAdvance(text) <= maxWidth)
            return font;
    }
    font.setPixelSize(8);
    return font;
}

void DrawText(QPainter& p, const QRectF& rect, const QString& text, const QColor& colour,
              int maxPixels, bool bold = true) {
    // Subtracting 8 from the rect width keeps at least 4 pixels of margin on each side of the
    // centred text. For example, the file band is 164 wide, so a label must fit in 156.
    p.setFont(FitFont(text, rect.width() - 8, maxPixels, bold));
    p.setPen(colour);
    p.drawText(rect, Qt::AlignCenter, text);
}

// Fakes a drop shadow with two translucent copies of the shape shifted down and right. Callers
// call it before filling the shape, so the body hides all but the offset edge. It leaves the pen
// set to NoPen.
void DrawShadow(QPainter& p, const QPainterPath& path) {
    p.setPen(Qt::NoPen);
    p.fillPath(path.translated(2, 4), QColor(0, 0, 0, 28));
    p.fillPath(path.translated(1, 2), QColor(0, 0, 0, 36));
}

// The gradient runs in the painter's coordinates, so callers pass the shape's own top and bottom.
// Otherwise the colour ramp would not line up with the shape.
QLinearGradient Vertical(qreal top, qreal bottom, const QColor& a, const QColor& b) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// Fills a right-pointing triangle size tall, reaching 0.4 of size left of centre and 0.55 right.
// fillPath takes the colour directly, so the brush is left as it was.
void DrawPlay(QPainter& p, const QPointF& centre, qreal size, const QColor& colour) {
    QPainterPath tri;
    tri.moveTo(centre.x() - size * 0.4, centre.y() - size * 0.5);
    tri.lineTo(centre.x() + size * 0.55, centre.y());
    tri.lineTo(centre.x() - size * 0.4, centre.y() + size * 0.5);
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(tri, colour);
}

// at is near the middle of the pair: heads at plus and minus 0.3 size, stems rising from each
// head's right edge (x + r), and the beam joining the stem tops, sloping up to the right. For size
// 70: r is 11.2, heads are 28 by 22.4, stems are 4.9 wide and 43.4 tall. It leaves the brush set
// to colour.
void DrawNote(QPainter& p, const QPointF& at, qreal size, const QColor& colour) {
    // Two beamed eighth notes.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal r = size * 0.16;
    p.drawEllipse(QPointF(at.x() - size * 0.3, at.y() + size * 0.32), r * 1.25, r);
    p.drawEllipse(QPointF(at.x() + size * 0.3, at.y() + size * 0.22), r * 1.25, r);
    const qreal stem = size * 0.07;
    p.drawRect(QRectF(at.x() - size * 0.3 + r, at.y() - size * 0.3, stem, size * 0.62));
    p.drawRect(QRectF(at.x() + size * 0.3 + r, at.y() - size * 0.4, stem, size * 0.62));
    QPainterPath beam;
    beam.moveTo(at.x() - size * 0.3 + r, at.y() - size * 0.3);
    beam.lineTo(at.x() + size * 0.3 + r + stem, at.y() - size * 0.4);
    beam.lineTo(at.x() + size * 0.3 + r + stem, at.y() - size * 0.26);
    beam.lineTo(at.x() - size * 0.3 + r, at.y() - size * 0.16);
    beam.closeSubpath();
    p.fillPath(beam, colour);
}

// Label band under device pictures.
void DrawLabelBand(QPainter& p, const IconStyle& style) {
    // Pill-shaped band near the bottom of the 230-high canvas; the 19 radius is half of its 38
    // height. Every non-file shape ends with this call, so the band is painted over anything
    // reaching below y 184.
    const QRectF band(14, 184, 172, 38);
    QPainterPath path;
    path.addRoundedRect(band, 19, 19);
    DrawShadow(p, path);
    p.fillPath(path, Vertical(band.top(), band.bottom(), style.colour.lighter(125),
                              style.colour.darker(115)));
    DrawText(p, band, style.label, Qt::white, 26);
}

// Paints a screen tinted from the style colour, a gloss band, and a centred white disc holding a
// play mark. The mark scales with the smaller side: on the phone's 76 by 134 screen, size is
// 31.92, the disc radius 23.94 and the triangle 22.3 tall.
void DrawScreen(QPainter& p, const QRectF& screen, const IconStyle& style, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(screen, radius, radius);
    QLinearGradient g(screen.topLeft(), screen.bottomRight());
    g.setColorAt(0, style.colour.lighter(170));
    g.setColorAt(1, style.colour.lighter(110));
    p.fillPath(path, g);
    // A soft highlight across the upper part of the glass.
    QPainterPath gloss;
    gloss.moveTo(screen.left(), screen.top());
    gloss.lineTo(screen.right(), screen.top());
    gloss.lineTo(screen.right(), screen.top() + screen.height() * 0.25);
    gloss.lineTo(screen.left(), screen.top() + screen.height() * 0.55);
    gloss.closeSubpath();
    // Intersecting with the rounded screen keeps the highlight inside its corners.
    p.fillPath(gloss.intersected(path), QColor(255, 255, 255, 50));
    const qreal size = std::min(screen.width(), screen.height()) * 0.42;
    QPainterPath circle;
    circle.addEllipse(screen.center(), size * 0.75, size * 0.75);
    p.fillPath(circle, QColor(255, 255, 255, 210));
    DrawPlay(p, screen.center() + QPointF(size * 0.06, 0), size * 0.7, style.colour.darker(110));
}

// Badge used by both file shapes: a page whose top-right corner is cut from (128,12) to (166,50),
// a film frame or notes, a label band overhanging the page on both sides, and the caption beneath.
// The audio flag changes only the small glyph.
void DrawFile(QPainter& p, const IconStyle& style, bool audio) {
    QPainterPath page;
    page.moveTo(40, 12);
    page.lineTo(128, 12);
    page.lineTo(166, 50);
    page.lineTo(166, 204);
    page.quadTo(166, 212, 158, 212);
    page.lineTo(42, 212);
    page.quadTo(34, 212, 34, 204);
    page.lineTo(34, 18);
    page.quadTo(34, 12, 40, 12);
    // Shadow first, then the page fill, then its outline, so the outline is not covered.
    DrawShadow(p, page);
    p.fillPath(page, Vertical(12, 212, QColor(0xff, 0xff, 0xff), QColor(0xe9, 0xee, 0xf5)));
    p.setPen(QPen(style.colour.darker(120), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(page);

    QPainterPath fold;
    fold.moveTo(128, 12);
    fold.lineTo(128, 44);
    fold.quadTo(128, 50, 134, 50);
    fold.lineTo(166, 50);
    fold.closeSubpath();
    // The fold is filled and outlined after the page so it sits on top of the page outline at the
    // cut corner.
    p.fillPath(fold, style.colour.lighter(165));
    p.setPen(QPen(style.colour.darker(120), 2.5));
    p.drawPath(fold);

    if (audio) {
        DrawNote(p, QPointF(100, 76), 70, style.colour);
    } else {
        // A frame of film with a play mark.
        const QRectF frame(64, 52, 72, 50);
        QPainterPath film;
        film.addRoundedRect(frame, 6, 6);
        p.fillPath(film, style.colour);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 220));
        // Five sprocket holes along each edge, 13.5 apart starting 6 in. The last one spans 60 to
        // 67, inside the 72-wide frame.
        for (int i = 0; i < 5; ++i) {
            p.drawRect(QRectF(frame.left() + 6 + i * 13.5, frame.top() + 4, 7, 5));
            p.drawRect(QRectF(frame.left() + 6 + i * 13.5, frame.bottom() - 9, 7, 5));
        }
        DrawPlay(p, frame.center() + QPointF(2, 0), 22, Qt::white);
    }

    const QRectF band(18, 114, 164, 52);
    QPainterPath bandPath;
    bandPath.addRoundedRect(band, 10, 10);
    DrawShadow(p, bandPath);
    p.fillPath(bandPath, Vertical(band.top(), band.bottom(), style.colour.lighter(120),
                                  style.colour.darker(115)));
    // The label is fitted at up to 36 pixels into 156 of the band's 164. The caption below it is
    // fitted at up to 15 pixels into 124, in a darker tint.
    DrawText(p, band, style.label, Qt::white, 36);
    DrawText(p, QRectF(34, 172, 132, 30), style.caption, style.colour.darker(130), 15);
}

// The hole is subtracted from the disc path, so the shadow, fill, sheen and ring all leave the
// centre transparent.
void DrawDisc(QPainter& p, const IconStyle& style) {
    const QPointF centre(100, 96);
    QPainterPath disc;
    disc.addEllipse(centre, 82, 82);
    QPainterPath hole;
    hole.addEllipse(centre, 13, 13);
    disc = disc.subtracted(hole);
    DrawShadow(p, disc);
    QRadialGradient g(centre, 82);
    g.setColorAt(0.0, QColor(0xfb, 0xfc, 0xfe));
    g.setColorAt(0.55, QColor(0xdf, 0xe6, 0xef));
    g.setColorAt(0.8, style.colour.lighter(175));
    g.setColorAt(1.0, QColor(0xc9, 0xd2, 0xde));
    p.fillPath(disc, g);
    // Rainbow sheen of the data side.
    QPainterPath sheen;
    sheen.moveTo(centre);
    // QPainterPath angles are in whole degrees, unlike QPainter::drawArc. This wedge spans 20 to
    // 70 degrees, up and to the right of centre.
    sheen.arcTo(QRectF(centre.x() - 78, centre.y() - 78, 156, 156), 20, 50);
    sheen.closeSubpath();
    p.fillPath(sheen.subtracted(hole), QColor(255, 255, 255, 120));
    QPainterPath ring;
    ring.addEllipse(centre, 30, 30);
    p.fillPath(ring.subtracted(hole), style.colour.lighter(140));
    p.setPen(QPen(style.colour.darker(130), 2));
    p.setBrush(Qt::NoBrush);
    // The rim and hole outlines come after all the fills so none of them covers the lines.
    p.drawEllipse(centre, 82, 82);
    p.drawEllipse(centre, 13, 13);
    DrawLabelBand(p, style);
}

// Dark body with a speaker slot and home dot. The label band's top at 184 sits just below the
// body's bottom at 178.
void DrawPhone(QPainter& p, const IconStyle& style) {
    const QRectF body(56, 8, 88, 170);
    QPainterPath path;
    path.addRoundedRect(body, 16, 16);
    DrawShadow(p, path);
    p.fillPath(path, Vertical(body.top(), body.bottom(), QColor(0x4a, 0x4f, 0x57),
                              QColor(0x1e, 0x21, 0x26)));
    // Outlining the neutral body in the style colour ties it to the picture's colour.
    p.setPen(QPen(style.colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    DrawScreen(p, QRectF(62, 24, 76, 134), style, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8a, 0x90, 0x99));
    p.drawRoundedRect(QRectF(88, 14, 24, 4), 2, 2);
    p.drawEllipse(QPointF(100, 168), 5, 5);
    DrawLabelBand(p, style);
}

// Wider, squarer body than the phone, ending at 176, with only a home dot below the screen.
void DrawTablet(QPainter& p, const IconStyle& style) {
    const QRectF body(36, 10, 128, 166);
    QPainterPath path;
    path.addRoundedRect(body, 14, 14);
    DrawShadow(p, path);
    p.fillPath(path, Vertical(body.top(), body.bottom(), QColor(0x52, 0x57, 0x60),
                              QColor(0x22, 0x25, 0x2b)));
    p.setPen(QPen(style.colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    DrawScreen(p, QRectF(46, 22, 108, 138), style, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8a, 0x90, 0x99));
    p.drawEllipse(QPointF(100, 168), 4, 4);
    DrawLabelBand(p, style);
}

// The shadow is cast from the body and stand united, giving one shadow outline. The stand is
// filled first, and the body's bottom edge at 150 meets the stand's top.
void DrawTelevision(QPainter& p, const IconStyle& style) {
    const QRectF body(8, 30, 184, 120);
    QPainterPath path;
    path.addRoundedRect(body, 8, 8);
    QPainterPath stand;
    stand.moveTo(84, 150);
    stand.lineTo(116, 150);
    stand.lineTo(128, 172);
    stand.lineTo(72, 172);
    stand.closeSubpath();
    DrawShadow(p, path.united(stand));
    p.fillPath(stand, QColor(0x3a, 0x3f, 0x47));
    p.fillPath(path, Vertical(body.top(), body.bottom(), QColor(0x3c, 0x41, 0x49),
                              QColor(0x15, 0x17, 0x1b)));
    DrawScreen(p, QRectF(16, 38, 168, 104), style, 2);
    DrawLabelBand(p, style);
}

// The controller outline mirrors about x 100: (52,60) pairs with (148,60) and (18,150) with
// (182,150).
void DrawConsole(QPainter& p, const IconStyle& style) {
    // A game controller.
    QPainterPath pad;
    pad.moveTo(52, 60);
    pad.cubicTo(80, 52, 120, 52, 148, 60);
    pad.cubicTo(176, 66, 192, 130, 182, 150);
    pad.cubicTo(172, 170, 150, 160, 136, 136);
    pad.lineTo(64, 136);
    pad.cubicTo(50, 160, 28, 170, 18, 150);
    pad.cubicTo(8, 130, 24, 66, 52, 60);
    pad.closeSubpath();
    DrawShadow(p, pad);
    p.fillPath(pad, Vertical(52, 160, style.colour.lighter(150), style.colour.darker(110)));
    p.setPen(QPen(style.colour.darker(140), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pad);
    // Direction cross and four buttons.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRoundedRect(QRectF(42, 84, 36, 12), 3, 3);
    p.drawRoundedRect(QRectF(54, 72, 12, 36), 3, 3);
    const QPointF buttons(146, 90);
    // Four buttons in a diamond, each 13 from (146,90).
    for (const QPointF& d : {QPointF(0, -13), QPointF(13, 0), QPointF(0, 13), QPointF(-13, 0)})
        p.drawEllipse(buttons + d, 6.5, 6.5);
    // Two translucent dark discs placed symmetrically at x 82 and 118.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(QPointF(82, 118), 12, 12);
    p.drawEllipse(QPointF(118, 118), 12, 12);
    DrawLabelBand(p, style);
}

// Wide body whose 40 radius rounds the ends of its 96 height. The cross pad is on the left and a
// four-button diamond 9 around (166,102) on the right.
void DrawHandheld(QPainter& p, const IconStyle& style) {
    const QRectF body(10, 56, 180, 96);
    QPainterPath path;
    path.addRoundedRect(body, 40, 40);
    DrawShadow(p, path);
    p.fillPath(path, Vertical(body.top(), body.bottom(), QColor(0x4a, 0x4f, 0x57),
                              QColor(0x1e, 0x21, 0x26)));
    p.setPen(QPen(style.colour, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    DrawScreen(p, QRectF(54, 64, 92, 80), style, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(style.colour.lighter(150));
    p.drawRoundedRect(QRectF(20, 98, 26, 8), 2, 2);
    p.drawRoundedRect(QRectF(29, 89, 8, 26), 2, 2);
    const QPointF buttons(166, 102);
    for (const QPointF& d : {QPointF(0, -9), QPointF(9, 0), QPointF(0, 9), QPointF(-9, 0)})
        p.drawEllipse(buttons + d, 4.5, 4.5);
    DrawLabelBand(p, style);
}

// Light body with a small screen at the top and a large pale disc with a tinted centre. The disc
// outline is drawn after both fills so it stays visible.
void DrawPlayer(QPainter& p, const IconStyle& style) {
    const QRectF body(58, 8, 84, 170);
    QPainterPath path;
    path.addRoundedRect(body, 14, 14);
    DrawShadow(p, path);
    p.fillPath(path, Vertical(body.top(), body.bottom(), QColor(0xf4, 0xf6, 0xf8),
                              QColor(0xc4, 0xcb, 0xd3)));
    p.setPen(QPen(style.colour.darker(130), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    DrawScreen(p, QRectF(66, 18, 68, 62), style, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfd, 0xfe, 0xff));
    p.drawEllipse(QPointF(100, 128), 32, 32);
    p.setBrush(style.colour.lighter(120));
    p.drawEllipse(QPointF(100, 128), 11, 11);
    p.setPen(QPen(style.colour.darker(120), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(100, 128), 32, 32);
    DrawLabelBand(p, style);
}

// Rounded tile in the style colour holding a white window with a play mark in the same colour.
void DrawWebBadge(QPainter& p, const IconStyle& style) {
    const QRectF tile(32, 18, 136, 136);
    QPainterPath path;
    path.addRoundedRect(tile, 32, 32);
    DrawShadow(p, path);
    p.fillPath(path, Vertical(tile.top(), tile.bottom(), style.colour.lighter(130),
                              style.colour.darker(115)));
    // A rounded "player window" with a play mark: the site's video page.
    const QRectF window(56, 50, 88, 64);
    QPainterPath w;
    w.addRoundedRect(window, 16, 16);
    p.fillPath(w, Qt::white);
    DrawPlay(p, window.center() + QPointF(3, 0), 30, style.colour);
    DrawLabelBand(p, style);
}

// Single dispatch used by both LargePicture and TilePicture, so a tile is the same drawing as its
// large picture. The render hints are set here because both callers start fresh painters.
void DrawPicture(QPainter& p, const IconStyle& style) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    switch (style.shape) {
    case Shape::VideoFile:
        DrawFile(p, style, false);
        break;
    case Shape::AudioFile:
        DrawFile(p, style, true);
        break;
    case Shape::Disc:
        DrawDisc(p, style);
        break;
    case Shape::Phone:
        DrawPhone(p, style);
        break;
    case Shape::Tablet:
        DrawTablet(p, style);
        break;
    case Shape::Television:
        DrawTelevision(p, style);
        break;
    case Shape::Console:
        DrawConsole(p, style);
        break;
    case Shape::Handheld:
        DrawHandheld(p, style);
        break;
    case Shape::Player:
        DrawPlayer(p, style);
        break;
    case Shape::WebBadge:
        DrawWebBadge(p, style);
        break;
    }
}

QImage LargePicture(const IconStyle& style) {
    QImage img = NewImage(kPictureWidth, kPictureHeight);
    QPainter p(&img);
    DrawPicture(p, style);
    return img;
}

QImage TilePicture(const IconStyle& style) {
    // The same drawing at tile scale, centred; vector drawing keeps the label sharp.
    QImage img = NewImage(kTileWidth, kTileHeight);
    QPainter p(&img);
    // 85 / 200 = 0.425 fills the width exactly. The drawing is then 230 × 0.425 = 97.75 high, so
    // it is moved down (110 − 97.75) / 2 = 6.125. translate comes before scale so that offset is
    // in pixels.
    const qreal scale = qreal(kTileWidth) / kPictureWidth;
    p.translate(0, (kTileHeight - kPictureHeight * scale) / 2);
    p.scale(scale, scale);
    DrawPicture(p, style);
    return img;
}

// Category page icons, drawn on a 32-unit grid and scaled to 16 pixels.
QImage CategoryIcon(int category) {
    // One colour per category index. category must be 0 to 13, as DrawProfileArt passes.
    static const QRgb colours[kCategoryCount] = {0xe67e22, 0x7f8c8d, 0x2b7bd6, 0xe74c3c, 0x5b2c83,
                                                 0x16a085, 0x555555, 0x1428a0, 0x4e9a1e, 0x222222,
                                                 0x124191, 0x2f4f8f, 0x34495e, 0x8e44ad};
    const QColor colour = QColor::fromRgb(colours[category]);
    QImage img = NewImage(kCategoryIconSize, kCategoryIconSize);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Scale 0.5: the 30-unit tile covers 15 pixels from 0.5, and the 2.6-unit pen strokes 1.3
    // pixels wide.
    p.scale(kCategoryIconSize / 32.0, kCategoryIconSize / 32.0);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
    p.fillPath(tile, Vertical(1, 31, colour.lighter(125), colour.darker(110)));
    const QColor white(255, 255, 255);
    p.setPen(QPen(white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Phone outline shared by categories 6 to 10. With keys it adds a 3 by 2 dot grid, otherwise a
    // single dot. It leaves the pen as NoPen.
    auto phone = [&](bool keys) {
        p.drawRoundedRect(QRectF(10, 5, 12, 22), 3, 3);
        if (keys) {
            p.setPen(Qt::NoPen);
            p.setBrush(white);
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c)
                    p.drawEllipse(QPointF(12.5 + c * 3.5, 19 + r * 3.5), 1.1, 1.1);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(white);
            p.drawEllipse(QPointF(16, 23), 1.4, 1.4);
        }
    };
    // Cases 6, 7, 8 and 10 share the plain phone and 9 uses the keyed one. Index 13, the last,
    // falls to the three dots.
    switch (category) {
    case 0: // user-defined: a person
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        p.drawEllipse(QPointF(16, 11), 5, 5);
        // drawChord takes sixteenths of a degree. This is the upper half of an 18 by 20 ellipse,
        // partly below the tile, which forms the shoulders under the head.
        p.drawChord(QRectF(7, 17, 18, 20), 0, 180 * 16);
        break;
    case 1: // recent: a clock
        p.drawEllipse(QPointF(16, 16), 10, 10);
        p.drawLine(QPointF(16, 16), QPointF(16, 10));
        p.drawLine(QPointF(16, 16), QPointF(20.5, 18.5));
        break;
    case 2: // video: a film frame with play mark
        p.drawRoundedRect(QRectF(6, 9, 20, 14), 2, 2);
        DrawPlay(p, QPointF(16.5, 16), 8, white);
        break;
    case 3: // audio
        DrawNote(p, QPointF(16, 15), 20, white);
        break;
    case 4: // disc
        p.drawEllipse(QPointF(16, 16), 10, 10);
        p.drawEllipse(QPointF(16, 16), 2.5, 2.5);
        break;
    case 5: // web: a globe
        p.drawEllipse(QPointF(16, 16), 10, 10);
        p.drawEllipse(QPointF(16, 16), 4.5, 10);
        p.drawLine(QPointF(6, 16), QPointF(26, 16));
        break;
    case 6:
    case 7:
    case 8:
    case 10:
        phone(false);
        break;
    case 9:
        phone(true);
        break;
    case 11: // game pad
        p.drawRoundedRect(QRectF(5, 11, 22, 12), 6, 6);
        p.drawLine(QPointF(10, 17), QPointF(14, 17));
        p.drawLine(QPointF(12, 15), QPointF(12, 19));
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        p.drawEllipse(QPointF(20.5, 15.5), 1.5, 1.5);
        p.drawEllipse(QPointF(23, 18.5), 1.5, 1.5);
        break;
    case 12: // TV
        p.drawRoundedRect(QRectF(5, 8, 22, 15), 2, 2);
        p.drawLine(QPointF(12, 27), QPointF(20, 27));
        break;
    default: // others: three dots
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(9 + i * 7, 16), 2.6, 2.6);
        break;
    }
    return img;
}

// Icon names of the catalogue: the 4th quoted value of every product header (the only
// lines with five quoted values), in file order without repeats.
QStringList CatalogueIcons(const QString& path) {
    // Reads the catalogue file and collects icon names in first-seen order.
    QFile file(path);
    // An unopenable file yields an empty list, which DrawProfileArt reports as having no icons.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first four bytes pick the encoding when they carry a byte-order mark; otherwise the text
    // is read as UTF-8.
    QStringDecoder decoder(
        QStringConverter::encodingForData(file.peek(4)).value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(file.readAll());
    QStringList icons;
    for (const QString& line : text.split(u'\n')) {
        // Splitting on quotes puts each quoted value at an odd index. In a "x" b "y" c "z" d "w" e
        // "v", parts 1, 3, 5, 7 and 9 are x, y, z, w and v, so parts[7] is w. A trailing carriage
        // return stays in the last part and does not touch parts[7].
        const QStringList parts = line.split(u'"');
        // Eleven or more parts means at least five quoted values. Empty names and repeats are
        // skipped, so each icon is drawn once.
        if (parts.size() >= 11 && !parts[7].isEmpty() && !icons.contains(parts[7]))
            icons.append(parts[7]);
    }
    return icons;
}

} // namespace

// Reads icon names from format.dat under dataDir. Each name gets a large picture in Format and a
// tile in Format/Tile, then the category icons go into Format/Root. Returns false if the catalogue
// gave no names or if any save failed.
bool DrawProfileArt(const QString& binDir, const QString& dataDir) {
    const QStringList icons = CatalogueIcons(dataDir + QStringLiteral("/format.dat"));
    if (icons.isEmpty()) {
        std::fprintf(stderr, "artgen: no profile icons in %s/format.dat\n", qPrintable(dataDir));
        return false;
    }
    bool ok = true;
    for (const QString& icon : icons) {
        const IconStyle style = StyleFor(icon);
        // Save sits on the left of && so it runs for every file even after an earlier failure; ok
        // only records that some save failed.
        ok = Save(LargePicture(style),
                  binDir + QStringLiteral("/Format/") + icon + QStringLiteral(".png")) &&
             ok;
        ok = Save(TilePicture(style),
                  binDir + QStringLiteral("/Format/Tile/") + icon + QStringLiteral(".png")) &&
             ok;
    }
    // The category icons do not depend on the catalogue and are named by their index 0 to 13.
    for (int k = 0; k < kCategoryCount; ++k) {
        ok = Save(CategoryIcon(k), binDir + QStringLiteral("/Format/Root/") + QString::number(k) +
                                       QStringLiteral(".png")) &&
             ok;
    }
    return ok;
}

} // namespace artgen
