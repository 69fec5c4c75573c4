// The pack buttons and the mouse of the tile and pack engine.
#include "editing/TPlayEngine.h"

#include <algorithm>

namespace quavix::editing {

namespace {

// Orders tiles by list Index, which is the order of free tiles.
bool ByIndex(const TPlay* a, const TPlay* b) {
    return a->Index < b->Index;
}

} // namespace

// Rewrites bar_index to 0..n-1 in the order PackTiles returns, closing any gaps, and sets the
// pack's count to n. For example, indexes 0, 2 and 5 become 0, 1 and 2 with count 3. const_cast is
// needed because PackTiles hands out const pointers into m_plays.
void TPlayEngine::Renumber(int pack) {
    int n = 0;
    for (const TPlay* tile : PackTiles(pack))
        const_cast<TPlay*>(tile)->bar_index = n++;
    if (TPlay* bar = MutablePack(pack))
        bar->count = n;
}

// The pack is looked up first, then the tile's membership is cleared. Renumber therefore no longer
// sees this tile, and the pack's count drops by one. When no pack is found, only the tile's fields
// are reset.
void TPlayEngine::LeavePack(TPlay& tile) {
    TPlay* bar = MutablePack(tile.bar_id);
    tile.bar_id = -1;
    tile.bar_index = -1;
    tile.bar_px = 0;
    if (!bar)
        return;
    bar->time -= tile.Duration;
    Renumber(bar->Index);
    // A scrolled strip whose last tile moved well inside the view scrolls back by one.
    const int lastX = (bar->count - 1 + bar->px) * kPackTilePitch + kPackTileX;
    if (bar->px < 0 && lastX < 688) {
        ++bar->px;
        for (TPlay& p : m_plays) {
            if (p.IsTile() && p.bar_id == bar->Index)
                p.bar_px = bar->px;
        }
    }
}

// Passing -1 gives the selected free tiles, sorted by Index so they enter a pack in list order.
// The selected tiles of a pack stay in m_plays order.
std::vector<TPlay*> TPlayEngine::SelectedTilesOf(int pack) {
    std::vector<TPlay*> tiles;
    for (TPlay& p : m_plays) {
        if (p.IsTile() && p.select && p.bar_id == pack)
            tiles.push_back(&p);
    }
    if (pack < 0)
        std::stable_sort(tiles.begin(), tiles.end(), ByIndex);
    return tiles;
}

// The new pack takes index PackCount() and a y below the existing packs. Each selected free tile
// is appended in Index order, with count and time accumulating on the local bar before it is
// pushed into m_plays.
void TPlayEngine::NewPack() {
    TPlay bar;
    bar.ID = TPlay::kPack;
    bar.Index = PackCount();
    bar.name = kPackCaption + QString::number(bar.Index + 1);
    bar.x = 1;
    bar.y = bar.Index * kPackPitch + kPackTop;
    const std::vector<TPlay*> chosen = SelectedTilesOf(-1);
    for (TPlay* tile : chosen) {
        tile->bar_id = bar.Index;
        tile->bar_index = bar.count++;
        tile->bar_px = 0;
        bar.time += tile->Duration;
    }
    m_plays.push_back(bar);
    select_bar(bar.Index);
    PlaySort();
}

// Removes the selected pack and frees its tiles. Every later pack and its tiles' bar_id move down
// by one, so pack indexes stay contiguous. Renumbered packs get the kPackCaptionRenumbered
// caption.
void TPlayEngine::DissolvePack() {
    const int index = m_selectedPack;
    const auto it = std::find_if(m_plays.begin(), m_plays.end(),
                                 [&](const TPlay& p) { return p.IsPack() && p.Index == index; });
    if (it == m_plays.end())
        return;
    m_plays.erase(it);
    for (TPlay& p : m_plays) {
        if (p.IsTile() && p.bar_id == index) {
            p.bar_id = p.bar_index = -1;
            p.bar_px = 0;
        } else if (p.IsTile() && p.bar_id > index) {
            --p.bar_id;
        } else if (p.IsPack() && p.Index > index) {
            --p.Index;
            p.name = kPackCaptionRenumbered + QString::number(p.Index + 1);
        }
    }
    m_selectedPack = -1;
    // Keeps the scroll within 0..PackCount()-3. For example, 5 packs allow at most 2, and 3 or
    // fewer packs force 0.
    m_packScroll = std::max(0, std::min(m_packScroll, PackCount() - 3));
    PlaySort();
}

// Each selected tile of the selected pack leaves through LeavePack, which renumbers the pack after
// every single tile.
void TPlayEngine::TakeOut() {
    for (TPlay* tile : SelectedTilesOf(m_selectedPack))
        LeavePack(*tile);
    PlaySort();
}

// Appends the selected free tiles, in Index order, behind the last tile of the selected pack. They
// take the pack's current scroll offset. Nothing happens when no pack is selected.
void TPlayEngine::PutIn() {
    TPlay* bar = MutablePack(m_selectedPack);
    if (!bar)
        return;
    for (TPlay* tile : SelectedTilesOf(-1)) {
        tile->bar_id = bar->Index;
        tile->bar_index = bar->count++;
        tile->bar_px = bar->px;
        bar->time += tile->Duration;
    }
    PlaySort();
}

// Makes one pass taking PackTiles' order as the pack order. Each selected tile right after an
// unselected one swaps bar_index with it. The local vector is swapped too, so a selected block
// moves as a whole. For example, with C and D selected, A B C D becomes A C B D, then A C D B.
void TPlayEngine::MoveEarlier() {
    if (!CanMoveEarlier())
        return;
    std::vector<const TPlay*> tiles = PackTiles(m_selectedPack);
    for (size_t i = 1; i < tiles.size(); ++i) {
        auto* tile = const_cast<TPlay*>(tiles[i]);
        auto* before = const_cast<TPlay*>(tiles[i - 1]);
        if (tile->select && !before->select) {
            std::swap(tile->bar_index, before->bar_index);
            std::swap(tiles[i], tiles[i - 1]);
        }
    }
}

// Mirrors MoveEarlier, walking from the back. With A and B selected, A B C D becomes A C B D, then
// C A B D.
void TPlayEngine::MoveLater() {
    if (!CanMoveLater())
        return;
    std::vector<const TPlay*> tiles = PackTiles(m_selectedPack);
    // size()-1 cannot wrap around here, because CanMoveLater has already required at least one
    // selected tile.
    for (size_t i = tiles.size() - 1; i > 0; --i) {
        auto* tile = const_cast<TPlay*>(tiles[i - 1]);
        auto* after = const_cast<TPlay*>(tiles[i]);
        if (tile->select && !after->select) {
            std::swap(tile->bar_index, after->bar_index);
            std::swap(tiles[i], tiles[i - 1]);
        }
    }
}

bool TPlayEngine::CanDissolve() const {
    return Pack(m_selectedPack) != nullptr;
}

bool TPlayEngine::CanTakeOut() const {
    const auto tiles = PackTiles(m_selectedPack);
    return std::any_of(tiles.begin(), tiles.end(), [](const TPlay* t) { return t->select; });
}

bool TPlayEngine::CanPutIn() const {
    // Needs a selected pack and at least one selected tile outside every pack.
    return CanDissolve() && std::any_of(m_plays.begin(), m_plays.end(), [](const TPlay& p) {
               return p.Free() && p.select;
           });
}

bool TPlayEngine::CanMoveEarlier() const {
    const auto tiles = PackTiles(m_selectedPack);
    // front() is reached only after CanTakeOut found a selected tile, so the list is not empty.
    return CanTakeOut() && !tiles.front()->select;
}

bool TPlayEngine::CanMoveLater() const {
    const auto tiles = PackTiles(m_selectedPack);
    return CanTakeOut() && !tiles.back()->select;
}

// ---- mouse ----------------------------------------------------------------------------

TPlay* TPlayEngine::PackAt(int x, int y) {
    // The first match in m_plays order wins when rectangles overlap.
    for (TPlay& p : m_plays) {
        if (p.IsPack() && RectOf(p).contains(x, y))
            return &p;
    }
    return nullptr;
}

TPlay* TPlayEngine::TileAt(int x, int y) {
    for (TPlay& p : m_plays) {
        if (p.IsTile() && RectOf(p).contains(x, y))
            return &p;
    }
    return nullptr;
}

// The slot counts whole tile pitches from kPackTileX and is capped at the pack's count, so any
// point past the last tile means "append". It ignores the scroll offset, which Drop subtracts.
// Returns -1 outside every pack.
int TPlayEngine::InsertSlot(int x, int y) const {
    for (const TPlay& p : m_plays) {
        if (p.IsPack() && RectOf(p).contains(x, y)) {
            // Left of the first slot counts as the front.
            const int slot = x < kPackTileX ? 0 : (x - kPackTileX) / kPackTilePitch;
            return std::min(slot, p.count);
        }
    }
    return -1;
}

// Only adds to the selection. A tile must lie wholly inside the band, and empty rectangles never
// qualify.
void TPlayEngine::SelectRect(const QRect& rect) {
    for (TPlay& p : m_plays) {
        const QRect r = RectOf(p);
        if (p.IsTile() && !r.isEmpty() && rect.normalized().contains(r))
            p.select = true;
    }
}

} // namespace quavix::editing
