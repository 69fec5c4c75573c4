#pragma once
// One object of the merge window's tile and pack engine: a video tile (TPlayer, ID 0) or a
// pack strip (TBar, ID 1). Both kinds share this one plain record, so that the window's
// saved copy of its layout is an ordinary copy.
#include <QString>
#include <cstdint>

namespace quavix::editing {

struct TPlay {
    static constexpr int kTile = 0;
    static constexpr int kPack = 1;

    int ID = kTile;
    bool select = false;
    bool ismove = false; // being dragged
    // Tile: its number among the tiles (its place in the free grid); pack: its number.
    int Index = 0;
    bool is_Rect = false; // the pointer is over it
    QString name;         // tile: the source file; pack: its caption
    int bar_id = -1;      // tile: the pack it belongs to
    int bar_index = -1;   // tile: its position in that pack
    int bar_px = 0;       // tile: the pack strip's scroll, in tiles (0 or negative)
    int x = 0;
    int y = 0;
    // TPlayer
    int64_t Duration = 0;
    // TBar
    int64_t time = 0; // summed duration of its tiles
    int count = 0;
    int insert_index = -1;
    int px = 0;

    bool IsTile() const { return ID == kTile; }
    bool IsPack() const { return ID == kPack; }
    bool Free() const { return IsTile() && bar_id < 0; }
};

} // namespace quavix::editing
