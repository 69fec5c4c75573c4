/*
 * Keeps all tiles and packs in one vector of TPlay records and derives the view from it. PlaySort
 * lays out the free tiles in a grid; packs are found by their Index, and pack tiles by bar_id and
 * bar_index. Adding or removing a tile renumbers the free grid and lays it out again, and
 * scrolling changes the offsets that PlaySort and RectOf apply. The pointers and references handed
 * out point into the vector, so growing or shrinking it may invalidate them.
 */
#include "editing/TPlayEngine.h"

#include <algorithm>

namespace quavix::editing {

void TPlayEngine::Clear() {
    *this = TPlayEngine();
}

TPlay& TPlayEngine::AddTile(const QString& name, int64_t duration) {
    TPlay tile;
    tile.ID = TPlay::kTile;
    tile.name = name;
    tile.Duration = duration;
    // The new tile's number follows all existing tiles: with three tiles it gets 3.
    tile.Index = static_cast<int>(
        std::count_if(m_plays.begin(), m_plays.end(), [](const TPlay& p) { return p.IsTile(); }));
    m_plays.push_back(tile);
    PlaySort();
    return m_plays.back();
}

bool TPlayEngine::HasTile(const QString& name) const {
    return std::any_of(m_plays.begin(), m_plays.end(),
                       [&](const TPlay& p) { return p.IsTile() && p.name == name; });
}

void TPlayEngine::RemoveTile(const QString& name) {
    const auto it = std::find_if(m_plays.begin(), m_plays.end(),
                                 [&](const TPlay& p) { return p.IsTile() && p.name == name; });
    if (it == m_plays.end())
        return;
    // Leaves its pack while the iterator still refers to it, before the erase.
    LeavePack(*it);
    const int index = it->Index;
    m_plays.erase(it);
    // The free grid closes the gap.
    for (TPlay& p : m_plays) {
        // Removing Index 2 of tiles 0..4 renumbers 3 and 4 to 2 and 3.
        if (p.IsTile() && p.Index > index)
            --p.Index;
    }
    PlaySort();
}

void TPlayEngine::RemovePack(int index) {
    const int keep = m_selectedPack;
    m_selectedPack = index;
    DissolvePack();
    // Restores the earlier selection: -1 if it was the removed pack, one lower if it was above it
    // (3 becomes 2 when 1 goes).
    m_selectedPack = keep == index ? -1 : (keep > index ? keep - 1 : keep);
}

int TPlayEngine::PackCount() const {
    return static_cast<int>(
        std::count_if(m_plays.begin(), m_plays.end(), [](const TPlay& p) { return p.IsPack(); }));
}

int TPlayEngine::FreeTileCount() const {
    return static_cast<int>(
        std::count_if(m_plays.begin(), m_plays.end(), [](const TPlay& p) { return p.Free(); }));
}

std::vector<const TPlay*> TPlayEngine::PackTiles(int pack) const {
    std::vector<const TPlay*> tiles;
    for (const TPlay& p : m_plays) {
        // The pack >= 0 test keeps free tiles (bar_id -1) out of a query for -1.
        if (p.IsTile() && p.bar_id == pack && pack >= 0)
            tiles.push_back(&p);
    }
    std::stable_sort(tiles.begin(), tiles.end(),
                     [](const TPlay* a, const TPlay* b) { return a->bar_index < b->bar_index; });
    return tiles;
}

std::vector<const TPlay*> TPlayEngine::PackList() const {
    std::vector<const TPlay*> packs;
    for (const TPlay& p : m_plays) {
        if (p.IsPack())
            packs.push_back(&p);
    }
    std::sort(packs.begin(), packs.end(),
              [](const TPlay* a, const TPlay* b) { return a->Index < b->Index; });
    return packs;
}

const TPlay* TPlayEngine::Pack(int index) const {
    for (const TPlay& p : m_plays) {
        if (p.IsPack() && p.Index == index)
            return &p;
    }
    return nullptr;
}

TPlay* TPlayEngine::MutablePack(int index) {
    return const_cast<TPlay*>(Pack(index));
}

void TPlayEngine::select_bar(int index) {
    m_selectedPack = Pack(index) ? index : -1;
    for (TPlay& p : m_plays) {
        if (p.IsPack())
            p.select = p.Index == m_selectedPack;
    }
}

// ---- layout ---------------------------------------------------------------------------

void TPlayEngine::PlaySort() {
    std::vector<TPlay*> free;
    for (TPlay& p : m_plays) {
        if (p.Free())
            free.push_back(&p);
    }
    std::sort(free.begin(), free.end(), [](TPlay* a, TPlay* b) { return a->Index < b->Index; });
    int x = 1;
    int row = 0;
    for (TPlay* tile : free) {
        // x runs 1, 91, ... 721 for nine tiles; the tenth would reach 811, so it starts the next
        // row.
        if (x > kFreeRowWidth) {
            x = 1;
            ++row;
        }
        tile->x = x;
        tile->y = (row - m_listScroll) * kTilePitchY;
        x += kTilePitchX;
    }
}

bool TPlayEngine::CanScrollList(int step) const {
    // 45 free tiles let the list scroll reach 2 (45 / 9 - 3); the division truncates.
    return step > 0 ? m_listScroll < FreeTileCount() / 9 - 3 : m_listScroll > 0;
}

bool TPlayEngine::CanScrollPacks(int step) const {
    return step > 0 ? m_packScroll < PackCount() - 3 : m_packScroll > 0;
}

void TPlayEngine::ScrollList(int step) {
    if (CanScrollList(step)) {
        m_listScroll += step > 0 ? 1 : -1;
        PlaySort();
    }
}

void TPlayEngine::ScrollPacks(int step) {
    if (CanScrollPacks(step))
        m_packScroll += step > 0 ? 1 : -1;
}

bool TPlayEngine::CanScrollStrip(int step) const {
    const TPlay* pack = Pack(m_selectedPack);
    if (!pack)
        return false;
    if (step > 0)
        return pack->px < 0;
    const int lastX = (pack->count - 1 + pack->px) * kPackTilePitch + kPackTileX;
    return pack->count > 0 && lastX >= 780;
}

void TPlayEngine::ScrollStrip(int step) {
    if (!CanScrollStrip(step))
        return;
    TPlay* pack = MutablePack(m_selectedPack);
    pack->px += step > 0 ? 1 : -1;
    for (TPlay& p : m_plays) {
        // Each tile of the pack copies the strip offset, since RectOf places pack tiles by their
        // own bar_px.
        if (p.IsTile() && p.bar_id == pack->Index)
            p.bar_px = pack->px;
    }
}

QRect TPlayEngine::RectOf(const TPlay& play) const {
    if (play.IsPack()) {
        const int y = (play.Index - m_packScroll) * kPackPitch + kPackTop;
        // A pack above the scroll or below the paint box is hidden; otherwise it spans the box
        // less one pixel at each side and is 61 pixels high.
        if (y <= kPackTop - 1 || y > kPaintHeight)
            return {};
        return QRect(1, y, kPaintWidth - 2, kPackPitch - 4);
    }
    if (play.Free()) {
        // A free tile is drawn only if it ends by y 320: rows at y 0 to 240 show, and the row at
        // 300 does not.
        if (play.y < 0 || play.y + kTileHeight > kPackTop - 1)
            return {};
        return QRect(play.x, play.y, kTileWidth, kTileHeight);
    }
    const int x = (play.bar_index + play.bar_px) * kPackTilePitch + kPackTileX;
    const int y = (play.bar_id - m_packScroll) * kPackPitch + kPackTop;
    // Tiles scrolled past the strip's left edge are hidden.
    if (x < kPackTileX || y < kPackTop || y > kPaintHeight)
        return {};
    return QRect(x, y + 1, kTileWidth, kTileHeight);
}

} // namespace quavix::editing
