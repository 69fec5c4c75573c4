/*
 * Places picker tiles row by row as they are added, and tracks which tile the mouse is over. It
 * scrolls a page by whole rows and paints the visible tiles, scroll marks and hovered name. Tiles
 * keep their unscrolled positions. m_firstRow shifts drawing (ShownRect) and hit testing (the
 * mouse offset in UpdateHover) by TileStepY per row. RowOf derives a row from a tile's top, which
 * relies on positions coming from TilePosition.
 */
#include "profiles/TSpriteEngine.h"

#include <QFontMetrics>

#include <algorithm>

namespace quavix::profiles {

// Steps right by 95 and wraps when x passes 855: x runs 16, 111, …, 776 for k 0 to 8. k = 9 gives
// 871, so it wraps to (18, 160). Each row holds nine tiles.
QPoint TilePosition(int k) {
    QPoint p(TileFirstX, TileFirstY);
    for (int i = 0; i < k; ++i) {
        p.rx() += TileStepX;
        if (p.x() > TileMaxX) {
            p.setX(TileWrapX);
            p.ry() += TileStepY;
        }
    }
    return p;
}

void TSpriteEngine::AddSprite(const QImage& bitmap, int profileIndex, const QString& name) {
    TPlayer tile;
    tile.Bitmap = bitmap;
    // The position depends on the current count, so tiles must be added in page order; Clear
    // resets the count.
    tile.Rect = QRect(TilePosition(Count()), bitmap.size());
    tile.ProfileIndex = profileIndex;
    tile.Name = name;
    m_sprites.append(tile);
}

int TSpriteEngine::RowCount() const {
    // Positions only grow with k, so the last tile has the highest row.
    return m_sprites.isEmpty() ? 0 : RowOf(m_sprites.back()) + 1;
}

bool TSpriteEngine::ScrollRows(int delta) {
    // With 5 rows, the first shown row can be 0 to 3. On a page that fits, last is 0 and no scroll
    // happens.
    const int last = std::max(0, RowCount() - TileVisibleRows);
    const int first = std::clamp(m_firstRow + delta, 0, last);
    if (first == m_firstRow)
        return false;
    m_firstRow = first;
    // The tiles moved under a still mouse, so the old hover flags are stale until the next
    // UpdateHover.
    ClearHover();
    return true;
}

QRect TSpriteEngine::ScrollMarkRect(int direction, int surfaceWidth) {
    const int right = surfaceWidth - HoverNameX;
    // Example with width 900: right is 895, the down mark starts at 877 and the up mark at 855, 4
    // pixels apart.
    const int left = direction < 0 ? right - 2 * ScrollMarkSize - 4 : right - ScrollMarkSize;
    return QRect(left, HoverNameY - 2, ScrollMarkSize, ScrollMarkSize);
}

int TSpriteEngine::ScrollMarkAt(const QPoint& p, int surfaceWidth) const {
    // Marks exist only when rows exceed TileVisibleRows, matching Draw.
    if (RowCount() <= TileVisibleRows)
        return 0;
    for (int direction : {-1, 1}) {
        if (ScrollMarkRect(direction, surfaceWidth).contains(p))
            return direction;
    }
    return 0;
}

QRect TSpriteEngine::ShownRect(const TPlayer& tile) const {
    return tile.Rect.translated(0, -m_firstRow * TileStepY);
}

bool TSpriteEngine::Shown(const TPlayer& tile) const {
    const int row = RowOf(tile);
    return row >= m_firstRow && row < m_firstRow + TileVisibleRows;
}

bool TSpriteEngine::UpdateHover(const QPoint& mouse) {
    bool any = false;
    for (TPlayer& tile : m_sprites) {
        // The mouse is moved into unscrolled coordinates. The Shown check keeps a third row from
        // being hovered where its translated rect reaches the name line at y 280.
        tile.Hovered = Shown(tile) && tile.Contains(mouse + QPoint(0, m_firstRow * TileStepY));
        // Every tile is visited without an early exit, so earlier hovers are cleared too.
        any = any || tile.Hovered;
    }
    return any;
}

void TSpriteEngine::ClearHover() {
    for (TPlayer& tile : m_sprites)
        tile.Hovered = false;
}

int TSpriteEngine::isRect(const QPoint& mouse, bool mouseDown) {
    if (mouseDown)
        UpdateHover(mouse);
    for (const TPlayer& tile : m_sprites) {
        // With no mouseDown, this relies on the last UpdateHover.
        if (tile.Hovered)
            return tile.ProfileIndex;
    }
    return -1;
}

QString TSpriteEngine::HoveredName() const {
    for (const TPlayer& tile : m_sprites) {
        if (tile.Hovered)
            return tile.Name;
    }
    return {};
}

void TSpriteEngine::Draw(QPainter& painter, const QFont& font, int surfaceWidth,
                         int surfaceHeight) const {
    for (const TPlayer& tile : m_sprites) {
        if (!Shown(tile))
            continue;
        const QRect at = ShownRect(tile);
        // A hovered tile is scaled HoverGrow pixels larger on each side, smoothly filtered; the
        // others are drawn at their own size.
        if (tile.Hovered) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(at.adjusted(-HoverGrow, -HoverGrow, HoverGrow, HoverGrow),
                              tile.Bitmap);
            painter.restore();
        } else {
            painter.drawImage(at.topLeft(), tile.Bitmap);
        }
    }
    int nameRight = surfaceWidth - HoverNameX;
    if (RowCount() > TileVisibleRows) {
        painter.save();
        painter.setFont(font);
        // Index 0 tells whether the view can move up, index 1 whether it can move down; a grey
        // mark cannot move.
        const bool canMove[2] = {m_firstRow > 0, m_firstRow + TileVisibleRows < RowCount()};
        for (int direction : {-1, 1}) {
            const QRect mark = ScrollMarkRect(direction, surfaceWidth);
            painter.setPen(canMove[direction > 0] ? Qt::black : Qt::gray);
            painter.drawText(mark, Qt::AlignCenter,
                             direction < 0 ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC"));
        }
        painter.restore();
        // The hovered name stops 4 pixels before the up mark.
        nameRight = ScrollMarkRect(-1, surfaceWidth).left() - 4;
    }
    const QString name = HoveredName();
    if (name.isEmpty())
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The box runs from (5, 280) to nameRight and down to the surface bottom. The name is elided
    // to the box width and drawn on one line.
    const QRect box(HoverNameX, HoverNameY, nameRight - HoverNameX, surfaceHeight - HoverNameY);
    const QString shown = QFontMetrics(font).elidedText(name, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     shown);
    painter.restore();
}

} // namespace quavix::profiles
