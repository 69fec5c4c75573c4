// The mouse of the tile and pack engine: selection, rubber band, drag and drop.
#include "editing/TPlayEngine.h"

#include <algorithm>
#include <cstdlib>

namespace quavix::editing {

// Only entries that are tiles lose their select flag. Packs keep theirs.
void TPlayEngine::DeselectTiles() {
    for (TPlay& p : m_plays) {
        if (p.IsTile())
            p.select = false;
    }
}

// Adds to the selection and never clears it. A free tile ranges over list Index between
// m_shiftAnchor and itself. For example, anchor 5 and a click on 2 select every free tile with
// Index 2 to 5. A tile in a pack ranges over bar_index, between m_shiftAnchorBar and itself,
// inside that tile's own pack only.
void TPlayEngine::SelectRange(const TPlay& tile) {
    if (tile.Free()) {
        const int from = std::min(m_shiftAnchor, tile.Index);
        const int to = std::max(m_shiftAnchor, tile.Index);
        for (TPlay& p : m_plays) {
            if (p.Free() && p.Index >= from && p.Index <= to)
                p.select = true;
        }
        return;
    }
    const int from = std::min(m_shiftAnchorBar, tile.bar_index);
    const int to = std::max(m_shiftAnchorBar, tile.bar_index);
    for (TPlay& p : m_plays) {
        if (p.IsTile() && p.bar_id == tile.bar_id && p.bar_index >= from && p.bar_index <= to)
            p.select = true;
    }
}

// Records the press point and selects the pack under the cursor. It then applies the click rules:
// a plain click replaces the selection, ctrl toggles the tile, and shift extends from the anchor.
// A rubber band is started when no tile is left selected.
void TPlayEngine::Press(int x, int y, bool ctrl, bool shift) {
    m_down = true;
    m_dragged = false;
    m_banding = false;
    m_band = {};
    m_pressX = m_lastX = x;
    m_pressY = m_lastY = y;
    if (const TPlay* bar = PackAt(x, y))
        select_bar(bar->Index);
    TPlay* tile = TileAt(x, y);
    if (!tile) {
        DeselectTiles();
    } else {
        // An already selected tile keeps the whole group selected, so the group can be dragged.
        // Release narrows it to this one tile if no drag follows.
        if (!tile->select && !ctrl)
            DeselectTiles();
        // A shift click ranges only when the anchor for the tile's kind has been set (0 or more).
        // Otherwise it falls through to the ctrl or plain branches.
        const bool anchored = tile->Free() ? m_shiftAnchor >= 0 : m_shiftAnchorBar >= 0;
        if (shift && anchored)
            SelectRange(*tile);
        else if (ctrl && tile->select)
            tile->select = false;
        else
            tile->select = true;
        // Shift clicks leave the anchors alone, so repeated shift clicks all range from the last
        // unshifted click.
        if (!shift) {
            m_shiftAnchor = tile->Index;
            m_shiftAnchorBar = tile->bar_index;
        }
    }
    // Reached when the press hit empty space, or when a ctrl click deselected the last selected
    // tile.
    const bool anySelected = std::any_of(m_plays.begin(), m_plays.end(),
                                         [](const TPlay& p) { return p.IsTile() && p.select; });
    if (!anySelected) {
        m_banding = true;
        m_band = QRect(QPoint(x, y), QPoint(x, y));
    }
}

// Hover flags and pack insert markers are refreshed on every move, even with the button up. Band
// and drag tracking run only while the button is down and Press was seen.
void TPlayEngine::Move(int x, int y, bool down) {
    for (TPlay& p : m_plays)
        p.is_Rect = RectOf(p).contains(x, y);
    for (TPlay& p : m_plays) {
        // A pack shows an insert slot only while the button is down over it and it holds tiles.
        // Otherwise -1 hides it.
        if (p.IsPack())
            p.insert_index = down && p.is_Rect && p.count > 0 ? InsertSlot(x, y) : -1;
    }
    if (!down || !m_down)
        return;
    m_lastX = x;
    m_lastY = y;
    if (m_banding) {
        // normalized() keeps the band's size positive when the cursor goes up or left of the press
        // point.
        m_band = QRect(QPoint(m_pressX, m_pressY), QPoint(x, y)).normalized();
        return;
    }
    // A few pixels of jitter in a click are no drag.
    if (std::abs(x - m_pressX) + std::abs(y - m_pressY) < 4)
        return;
    // From here on Release calls Drop instead of treating the gesture as a click. Every selected
    // tile is flagged as moving.
    m_dragged = true;
    for (TPlay& p : m_plays) {
        if (p.IsTile() && p.select)
            p.ismove = true;
    }
}

// Takes every moving tile out of its pack, which renumbers that pack. If the drop lands on a pack,
// it opens a gap of m slots at the insert position and fills the gap with the moved tiles in
// order. The code only ever sets changed to true.
void TPlayEngine::Drop(int x, int y, bool& changed) {
    std::vector<TPlay*> moved;
    for (TPlay& p : m_plays) {
        if (p.IsTile() && p.ismove)
            moved.push_back(&p);
    }
    // Tiles taken from packs are placed in their pack order, free tiles in list order.
    std::stable_sort(moved.begin(), moved.end(),
                     [](const TPlay* a, const TPlay* b) { return a->bar_index < b->bar_index; });
    // The slot is read before the tiles leave their packs. When dropping back into the same pack
    // it may exceed the new count, which the clamp to n below handles.
    const int slot = InsertSlot(x, y);
    TPlay* target = PackAt(x, y);
    for (TPlay* tile : moved) {
        if (tile->bar_id >= 0) {
            LeavePack(*tile);
            changed = true;
        }
    }
    if (!target || moved.empty())
        return;
    const int n = target->count;
    const int m = static_cast<int>(moved.size());
    // The slot is corrected by the pack's scroll offset px. For example, slot 2 on a strip with px
    // -3 gives pos 5, which is then kept within 0..n.
    const int pos = std::clamp(slot - target->px, 0, n);
    // Example with n 4, pos 1 and m 2: tiles at bar_index 1, 2 and 3 move to 3, 4 and 5. The moved
    // tiles then take 1 and 2.
    for (TPlay& p : m_plays) {
        if (p.IsTile() && p.bar_id == target->Index && p.bar_index >= pos)
            p.bar_index += m;
    }
    for (int k = 0; k < m; ++k) {
        moved[k]->bar_id = target->Index;
        moved[k]->bar_index = pos + k;
        moved[k]->bar_px = target->px;
        // The pack's time grows by each tile's Duration, mirroring the subtraction in LeavePack.
        target->time += moved[k]->Duration;
    }
    target->count = n + m;
    changed = true;
}

// A drag is finished by Drop. A click narrows a selected group to the clicked tile, or clears the
// selection on empty space, and a pending rubber band selects through SelectRect. Afterwards all
// drag state is reset and PlaySort runs. The return value tells whether Drop changed any pack.
bool TPlayEngine::Release(int x, int y, bool ctrl, bool shift) {
    bool changed = false;
    if (m_dragged) {
        Drop(x, y, changed);
    } else {
        TPlay* tile = TileAt(x, y);
        // Completes the Press rule that kept a selected group for dragging: since no drag
        // happened, only the clicked tile stays selected.
        if (tile && tile->select && !shift && !ctrl) {
            DeselectTiles();
            tile->select = true;
        } else if (!tile) {
            DeselectTiles();
        }
        if (m_banding)
            SelectRect(QRect(QPoint(m_pressX, m_pressY), QPoint(x, y)).normalized());
    }
    for (TPlay& p : m_plays) {
        p.ismove = false;
        p.insert_index = -1;
    }
    m_down = m_dragged = m_banding = false;
    m_band = {};
    m_lastX = m_pressX;
    m_lastY = m_pressY;
    PlaySort();
    return changed;
}

} // namespace quavix::editing
