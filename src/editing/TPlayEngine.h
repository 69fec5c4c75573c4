#pragma once
// The tile and pack engine of the merge window: free tiles of the ticked tasks in rows of
// nine, packs as horizontal strips, selection with click, Ctrl and Shift, building,
// dissolving and editing packs, and drag and drop between the areas. Pure logic in paint-box
// pixels; the window draws what it holds and forwards the mouse.
#include "editing/TPlay.h"

#include <QPoint>
#include <QRect>
#include <vector>

namespace quavix::editing {

// Geometry of the paint box (809 x 516).
inline constexpr int kTilePitchX = 90;
inline constexpr int kTilePitchY = 60;
inline constexpr int kTileWidth = 88;
inline constexpr int kTileHeight = 58;
inline constexpr int kFreeRowWidth = 800;
inline constexpr int kPackTop = 321;
inline constexpr int kPackPitch = 65;
inline constexpr int kPackTileX = 136;
inline constexpr int kPackTilePitch = 92;
inline constexpr int kPaintHeight = 516;
inline constexpr int kPaintWidth = 809;

inline const QString kPackCaption = QStringLiteral("Pack ");
inline const QString kPackCaptionRenumbered = QStringLiteral("パック ");

class TPlayEngine {
public:
    void Clear();
    std::vector<TPlay>& Plays() { return m_plays; }
    const std::vector<TPlay>& Plays() const { return m_plays; }

    // A tile for a task; its number is the count of tiles so far.
    TPlay& AddTile(const QString& name, int64_t duration);
    bool HasTile(const QString& name) const;
    // Deletes the tile of that source (its pack shrinks) / the pack of that number.
    void RemoveTile(const QString& name);
    void RemovePack(int index);

    int PackCount() const;
    int FreeTileCount() const;
    // The tiles of a pack in pack order; the packs in number order.
    std::vector<const TPlay*> PackTiles(int pack) const;
    std::vector<const TPlay*> PackList() const;
    const TPlay* Pack(int index) const;
    int SelectedPack() const { return m_selectedPack; }
    void select_bar(int index);

    // Free-grid layout (PlaySort) and the two scrolls.
    void PlaySort();
    int ListScroll() const { return m_listScroll; }
    int PackScroll() const { return m_packScroll; }
    bool CanScrollList(int step) const;
    bool CanScrollPacks(int step) const;
    void ScrollList(int step);
    void ScrollPacks(int step);
    // The selected pack's strip, one tile left (-1) or right (+1).
    bool CanScrollStrip(int step) const;
    void ScrollStrip(int step);

    // The buttons.
    void NewPack();     // merge_button
    void DissolvePack(); // split_button
    void TakeOut();     // remove_button
    void PutIn();       // add_button
    void MoveEarlier(); // prev_button
    void MoveLater();   // next_button
    bool CanDissolve() const;
    bool CanTakeOut() const;
    bool CanPutIn() const;
    bool CanMoveEarlier() const;
    bool CanMoveLater() const;

    // The mouse on the paint box. Release answers whether a pack lost or gained a tile.
    void Press(int x, int y, bool ctrl, bool shift);
    void Move(int x, int y, bool down);
    bool Release(int x, int y, bool ctrl, bool shift);
    // The rubber band: every tile inside the rectangle is selected.
    void SelectRect(const QRect& rect);
    bool Dragging() const { return m_dragged; }
    const QRect& RubberBand() const { return m_band; }
    // How far the moving tiles are drawn from their places.
    QPoint DragOffset() const { return {m_lastX - m_pressX, m_lastY - m_pressY}; }

    // Where an object is drawn; empty when it is out of view.
    QRect RectOf(const TPlay& play) const;
    // The slot a drop at x would take in the pack under (x, y); -1 when over no pack.
    int InsertSlot(int x, int y) const;

private:
    TPlay* PackAt(int x, int y);
    TPlay* TileAt(int x, int y);
    TPlay* MutablePack(int index);
    void Renumber(int pack);
    void LeavePack(TPlay& tile);
    void Drop(int x, int y, bool& changed);
    std::vector<TPlay*> SelectedTilesOf(int pack);
    void DeselectTiles();
    void SelectRange(const TPlay& tile);

    std::vector<TPlay> m_plays;
    int m_selectedPack = -1;
    int m_listScroll = 0;
    int m_packScroll = 0;
    int m_shiftAnchor = -1;    // shift_position: Index of the anchor tile
    int m_shiftAnchorBar = -1; // shift_position_bar: bar_index of the anchor inside a pack
    int m_pressX = 0;
    int m_pressY = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_down = false;
    bool m_dragged = false;
    bool m_banding = false;
    QRect m_band;
};

} // namespace quavix::editing
