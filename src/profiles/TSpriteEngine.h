#pragma once
// The tiles of one picker page: placed in rows as they are added, hovered by the mouse,
// drawn onto the picker's surface with the hovered profile's name below them.
#include "profiles/TPlayer.h"

#include <QFont>
#include <QList>
#include <QPainter>
#include <QPoint>

namespace quavix::profiles {

inline constexpr int TileFirstX = 16;
inline constexpr int TileWrapX = 18; // later rows start two pixels further right
inline constexpr int TileFirstY = 40;
inline constexpr int TileStepX = 95;
inline constexpr int TileStepY = 120;
inline constexpr int TileMaxX = 855;
inline constexpr int HoverNameX = 5;
inline constexpr int HoverNameY = 280;
inline constexpr int HoverGrow = 4; // pixels a hovered tile grows on each side
inline constexpr int TileVisibleRows = 2; // rows that fit above the name line
inline constexpr int ScrollMarkSize = 18;

// Top-left corner of the k-th tile of a page (k from 0).
QPoint TilePosition(int k);

class TSpriteEngine {
public:
    // Appends a tile at the next free position.
    void AddSprite(const QImage& bitmap, int profileIndex, const QString& name);
    void Clear() {
        m_sprites.clear();
        m_firstRow = 0;
    }
    int Count() const { return static_cast<int>(m_sprites.size()); }
    const TPlayer& At(int i) const { return m_sprites[i]; }

    // Hover state for a mouse position; answers whether a tile is hovered.
    bool UpdateHover(const QPoint& mouse);
    void ClearHover();
    // The profile of the first hovered tile in list order, -1 for none. With mouseDown the
    // hover is taken at that position first (a press without a move before it).
    int isRect(const QPoint& mouse, bool mouseDown);
    QString HoveredName() const;

    // A page with more rows than fit shows two of them at a time; the wheel and the two
    // marks at the right end of the name line move by whole rows.
    int RowCount() const;
    int FirstRow() const { return m_firstRow; }
    bool ScrollRows(int delta); // true when the shown rows changed
    // -1 (up), 1 (down) or 0 for the scroll mark under the point; none on a page that fits.
    int ScrollMarkAt(const QPoint& p, int surfaceWidth) const;
    // Where a tile is drawn under the current scroll, and whether it is shown at all.
    QRect ShownRect(const TPlayer& tile) const;
    bool Shown(const TPlayer& tile) const;

    // Every shown tile in list order, the hovered one smoothly enlarged, then the hovered
    // name at (5, 280) in `font`, cut with an ellipsis before the scroll marks.
    void Draw(QPainter& painter, const QFont& font, int surfaceWidth, int surfaceHeight) const;

private:
    static int RowOf(const TPlayer& tile) { return (tile.Rect.top() - TileFirstY) / TileStepY; }
    static QRect ScrollMarkRect(int direction, int surfaceWidth);

    QList<TPlayer> m_sprites;
    int m_firstRow = 0;
};

} // namespace quavix::profiles
