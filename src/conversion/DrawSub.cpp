#include "conversion/DrawSub.h"

#include "conversion/SubtitleRenderCache.h"
#include "core/Numbers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace quavix::conversion {

namespace {

// The cues that are active at time; SubIndex moves to the first of them, and back to 0 at
// the first cue that starts later.
std::vector<const core::TMySub*> ActiveCues(core::TDVDItem& task, int64_t time) {
    std::vector<const core::TMySub*> active;
    const int count = static_cast<int>(task.SubText.size());
    if (task.SubIndex < 0 || task.SubIndex >= count)
        task.SubIndex = 0;
    for (int k = task.SubIndex; k < count; ++k) {
        const core::TMySub& cue = task.SubText[static_cast<size_t>(k)];
        if (cue.Start > time) {
            task.SubIndex = 0;
            break;
        }
        if (cue.Start <= time && time <= cue.Ends) {
            if (active.empty())
                task.SubIndex = k;
            active.push_back(&cue);
        }
    }
    return active;
}

QStringList TextLines(const QString& text) {
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = plain.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// Outline around the glyphs, so light text stays readable on a light picture.
double OutlineWidth(int textHeight) {
    return std::max(1.0, textHeight / 18.0);
}

// The cue's font with a cell (ascent + descent + outline) of at most textHeight pixels.
QFont FontForHeight(const core::TMySub& cue, int textHeight) {
    QFont font = cue.Font.font;
    const double room = std::max(1.0, textHeight - 2 * OutlineWidth(textHeight));
    font.setPixelSize(std::max(1, static_cast<int>(room)));
    const double cell = QFontMetricsF(font).height();
    if (cell > room)
        font.setPixelSize(std::max(1, static_cast<int>(std::floor(room * room / cell))));
    return font;
}

// The lines centred in a frame of the given width, their outline around them.
SubtitleRenderCache::Picture RenderCue(const core::TMySub& cue, const QStringList& lines, int width,
                                       int textHeight) {
    const QFont font = FontForHeight(cue, textHeight);
    const QFontMetricsF metrics(font);
    const double outline = OutlineWidth(textHeight);
    QPainterPath path;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double x = (width - metrics.horizontalAdvance(lines[i])) / 2.0;
        const double baseline = static_cast<double>(i) * textHeight + outline + metrics.ascent();
        path.addText(QPointF(x, baseline), font, lines[i]);
        if (font.underline()) {
            const double y = baseline + metrics.underlinePos();
            path.addRect(QRectF(x, y, metrics.horizontalAdvance(lines[i]),
                                std::max(1.0, metrics.lineWidth())));
        }
    }
    // Whole pixels for the picture's place, so the glyphs keep their sub-pixel position.
    const QRectF bounds =
        path.boundingRect().adjusted(-outline - 1, -outline - 1, outline + 1, outline + 1);
    const QPoint offset(static_cast<int>(std::floor(bounds.left())),
                        static_cast<int>(std::floor(bounds.top())));
    SubtitleRenderCache::Picture picture;
    picture.Offset = offset;
    picture.Image = QImage(static_cast<int>(std::ceil(bounds.right())) - offset.x() + 1,
                           static_cast<int>(std::ceil(bounds.bottom())) - offset.y() + 1,
                           QImage::Format_ARGB32_Premultiplied);
    picture.Image.fill(Qt::transparent);
    QPainter painter(&picture.Image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-offset);
    painter.strokePath(
        path, QPen(QColor(0, 0, 0), 2 * outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, cue.Font.color);
    return picture;
}

QString CacheKey(const core::TMySub& cue, const QStringList& lines, int width, int textHeight) {
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(width)
        .arg(textHeight)
        .arg(cue.Font.color.rgba())
        .arg(cue.Font.font.key(), lines.join(QChar(0x2028)));
}

// Process-wide: cues repeat across frames of every task, and the pictures are small.
SubtitleRenderCache& SharedCache() {
    static SubtitleRenderCache cache;
    return cache;
}

} // namespace

int SubtitleTextHeight(const core::TMySub& cue, int frameHeight) {
    const int limit = static_cast<int>(core::RoundHalfEven(frameHeight * 0.05));
    if (cue.scale == 0)
        return limit;
    const double scaled = static_cast<double>(cue.Font.font.pixelSize()) * frameHeight / cue.scale;
    return std::clamp(static_cast<int>(core::RoundHalfEven(scaled)), 0, limit);
}

namespace {

struct Placed {
    std::shared_ptr<const SubtitleRenderCache::Picture> picture;
    QPoint at; // the picture's top-left in the frame
};

// The pictures of the cues active at time on a frame of w x h, where they go.
std::vector<Placed> Layout(int w, int h, int64_t time, core::TDVDItem& task) {
    std::vector<Placed> placed;
    if (task.Subtitle_index == 0 || task.SubText.empty() || w <= 0 || h <= 0)
        return placed;
    const std::vector<const core::TMySub*> active = ActiveCues(task, time);
    int y = static_cast<int>(core::RoundHalfEven(h * 0.879));
    for (const core::TMySub* cue : active) {
        const QStringList lines = TextLines(cue->Text);
        const int textHeight = SubtitleTextHeight(*cue, h);
        if (lines.isEmpty() || textHeight <= 0)
            continue;
        auto picture = SharedCache().Get(CacheKey(*cue, lines, w, textHeight),
                                         [&] { return RenderCue(*cue, lines, w, textHeight); });
        placed.push_back({picture, picture->Offset + QPoint(0, y)});
        // A cue of several lines pushes the next one below all of its lines.
        y += static_cast<int>(lines.size()) * textHeight;
    }
    return placed;
}

// Draws onto `image`, which holds the frame's pixels from (left, top) on.
void Paint(QImage& image, int left, int top, const std::vector<Placed>& placed) {
    if (placed.empty() || image.isNull())
        return;
    QPainter painter(&image);
    painter.translate(-left, -top);
    for (const Placed& p : placed)
        painter.drawImage(p.at, p.picture->Image);
}

QImage FrameImage(engine::TBitmap& bmp) {
    // The frame's memory itself: blue, green, red, unused per pixel is RGB32 here.
    return QImage(bmp.Bits, bmp.Width, bmp.Height, bmp.Stride, QImage::Format_RGB32);
}

bool Usable(const engine::TBitmap& bmp) {
    return bmp.Bits && bmp.BitsPixel == 32 && bmp.Width > 0 && bmp.Height > 0;
}

} // namespace

void DrawSub(QImage& frame, int64_t time, core::TDVDItem& task) {
    if (frame.isNull())
        return;
    Paint(frame, 0, 0, Layout(frame.width(), frame.height(), time, task));
}

QRect SubtitleArea(int frameWidth, int frameHeight, int64_t time, core::TDVDItem& task) {
    QRect area;
    for (const Placed& p : Layout(frameWidth, frameHeight, time, task))
        area |= QRect(p.at, p.picture->Image.size());
    return area & QRect(0, 0, frameWidth, frameHeight);
}

void DrawSub(engine::TBitmap& part, int left, int top, int frameWidth, int frameHeight,
             int64_t time, core::TDVDItem& task) {
    if (!Usable(part))
        return;
    QImage image = FrameImage(part);
    Paint(image, left, top, Layout(frameWidth, frameHeight, time, task));
}

engine::THookArea SubtitleHookArea(core::TDVDItem* task, const engine::THookInfo& info,
                                   int64_t offset) {
    if (!task)
        return {};
    const QRect r = SubtitleArea(info.FrameWidth, info.FrameHeight,
                                 task->StartTime + offset + info.PTS, *task);
    return {r.left(), r.top(), r.width(), r.height()};
}

void DrawSubInHook(engine::THookInfo& info, core::TDVDItem& task, int64_t offset) {
    const int w = info.FrameWidth > 0 ? info.FrameWidth : info.Bitmap.Width;
    const int h = info.FrameHeight > 0 ? info.FrameHeight : info.Bitmap.Height;
    DrawSub(info.Bitmap, info.Left, info.Top, w, h, task.StartTime + offset + info.PTS, task);
}

void DrawSub(engine::TBitmap& frame32, int64_t time, core::TDVDItem& task) {
    DrawSub(frame32, 0, 0, frame32.Width, frame32.Height, time, task);
}

} // namespace quavix::conversion
