// The merge window's tile and pack engine: layout, packs, the buttons, selection with the
// mouse, drag and drop, and the packs its OK hands to the task list.
#include "editing/MergeListOk.h"
#include "editing/TPlayEngine.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace quavix::editing {
namespace {

constexpr int64_t kSecond = 1000000;

// Tiles "v1" ... "vN", tile k lasting k seconds.
TPlayEngine WithTiles(int n) {
    TPlayEngine e;
    for (int k = 1; k <= n; ++k)
        e.AddTile("v" + QString::number(k), k * kSecond);
    return e;
}

QStringList Names(const std::vector<const TPlay*>& plays) {
    QStringList names;
    for (const TPlay* p : plays)
        names << p->name;
    return names;
}

const TPlay& Tile(const TPlayEngine& e, const QString& name) {
    for (const TPlay& p : e.Plays()) {
        if (p.IsTile() && p.name == name)
            return p;
    }
    throw std::runtime_error("no tile " + name.toStdString());
}

// Clicks the middle of a tile, with the keys given.
void Click(TPlayEngine& e, const QString& name, bool ctrl = false, bool shift = false) {
    const QPoint c = e.RectOf(Tile(e, name)).center();
    e.Press(c.x(), c.y(), ctrl, shift);
    e.Release(c.x(), c.y(), ctrl, shift);
}

QStringList Selected(const TPlayEngine& e) {
    QStringList names;
    for (const TPlay& p : e.Plays()) {
        if (p.IsTile() && p.select)
            names << p.name;
    }
    return names;
}

// A pack of the named tiles, made with the new-pack button.
void MakePack(TPlayEngine& e, const QStringList& names) {
    for (TPlay& p : e.Plays())
        p.select = p.IsTile() && names.contains(p.name);
    e.NewPack();
}

TEST(TPlayEngine, TwelveTilesFillARowOfNineThenWrap) {
    const TPlayEngine e = WithTiles(12);
    for (int k = 0; k < 12; ++k) {
        const TPlay& t = Tile(e, "v" + QString::number(k + 1));
        EXPECT_EQ(t.Index, k);
        EXPECT_EQ(t.x, 1 + (k % 9) * 90) << k;
        EXPECT_EQ(t.y, (k / 9) * 60) << k;
    }
    EXPECT_EQ(Tile(e, "v9").x, 721);
}

TEST(TPlayEngine, FirstPackFromTilesTwoAndFive) {
    TPlayEngine e = WithTiles(6);
    Click(e, "v5");
    Click(e, "v2", true);
    EXPECT_EQ(Selected(e), (QStringList{"v2", "v5"}));
    e.NewPack();
    const TPlay* pack = e.Pack(0);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->name, "Pack 1");
    EXPECT_EQ(pack->count, 2);
    EXPECT_EQ(pack->time, 7 * kSecond);
    EXPECT_EQ(Names(e.PackTiles(0)), (QStringList{"v2", "v5"})); // list order
    EXPECT_EQ(e.SelectedPack(), 0);
    EXPECT_EQ(e.FreeTileCount(), 4);
    // The free grid closes up in tile order.
    EXPECT_EQ(Tile(e, "v3").x, 91);
    EXPECT_EQ(e.RectOf(Tile(e, "v2")).topLeft(), QPoint(136, 322));
}

TEST(TPlayEngine, DissolvingTheFirstOfThreePacksRenumbersTheOthers) {
    TPlayEngine e = WithTiles(6);
    MakePack(e, {"v1", "v2"});
    MakePack(e, {"v3", "v4"});
    MakePack(e, {"v5", "v6"});
    e.select_bar(0);
    ASSERT_TRUE(e.CanDissolve());
    e.DissolvePack();
    EXPECT_EQ(e.PackCount(), 2);
    EXPECT_EQ(e.Pack(0)->name, "パック 1");
    EXPECT_EQ(e.Pack(1)->name, "パック 2");
    EXPECT_EQ(Names(e.PackTiles(0)), (QStringList{"v3", "v4"}));
    EXPECT_EQ(Names(e.PackTiles(1)), (QStringList{"v5", "v6"}));
    EXPECT_TRUE(Tile(e, "v1").Free());
    EXPECT_FALSE(e.CanDissolve());
}

TEST(TPlayEngine, EarlierAndLaterButtons) {
    TPlayEngine e = WithTiles(4);
    MakePack(e, {"v1", "v2", "v3", "v4"});
    Click(e, "v1");
    EXPECT_FALSE(e.CanMoveEarlier()); // the pack's first tile
    EXPECT_TRUE(e.CanMoveLater());
    Click(e, "v2");
    Click(e, "v3", true);
    e.MoveEarlier(); // the block v2 v3 moves by one
    EXPECT_EQ(Names(e.PackTiles(0)), (QStringList{"v2", "v3", "v1", "v4"}));
    EXPECT_FALSE(e.CanMoveEarlier());
    e.MoveLater();
    e.MoveLater();
    EXPECT_EQ(Names(e.PackTiles(0)), (QStringList{"v1", "v4", "v2", "v3"}));
    EXPECT_FALSE(e.CanMoveLater());
}

TEST(TPlayEngine, ShiftSelectsFromTheAnchorInBothAreas) {
    TPlayEngine e = WithTiles(8);
    MakePack(e, {"v5", "v6", "v7", "v8"});
    Click(e, "v1");
    Click(e, "v4", false, true);
    EXPECT_EQ(Selected(e), (QStringList{"v1", "v2", "v3", "v4"}));
    Click(e, "v7");
    Click(e, "v5", false, true);
    EXPECT_EQ(Selected(e), (QStringList{"v5", "v6", "v7"}));
    // Ctrl takes one back out.
    Click(e, "v6", true);
    EXPECT_EQ(Selected(e), (QStringList{"v5", "v7"}));
}

TEST(TPlayEngine, TakeOutAndPutIn) {
    TPlayEngine e = WithTiles(5);
    MakePack(e, {"v1", "v2", "v3"});
    Click(e, "v2");
    ASSERT_TRUE(e.CanTakeOut());
    e.TakeOut();
    EXPECT_EQ(Names(e.PackTiles(0)), (QStringList{"v1", "v3"}));
    EXPECT_EQ(e.Pack(0)->time, 4 * kSecond);
    EXPECT_EQ(Tile(e, "v3").bar_index, 1);
    Click(e, "v5");
    Click(e, "v2", true);
    e.select_bar(0);
    ASSERT_TRUE(e.CanPutIn());
    e.PutIn();
    EXPECT_EQ(Names(e.PackTiles(0)), (QStringList{"v1", "v3", "v2", "v5"}));
    EXPECT_EQ(e.Pack(0)->count, 4);
    EXPECT_EQ(e.Pack(0)->time, 11 * kSecond);
}

TEST(TPlayEngine, DroppingTwoTilesIntoSlotOne) {
    TPlayEngine e = WithTiles(5);
    MakePack(e, {"v1", "v2", "v3"}); // P, Q, R
    Click(e, "v4");
    Click(e, "v5", true);
    const QPoint from = e.RectOf(Tile(e, "v4")).center();
    const int slot1 = 136 + 92 + 40;
    const int packY = 321 + 30;
    e.Press(from.x(), from.y(), false, false);
    e.Move(from.x() + 50, from.y() + 100, true);
    e.Move(slot1, packY, true);
    EXPECT_TRUE(e.Dragging());
    EXPECT_EQ(e.Pack(0)->insert_index, 1);
    EXPECT_TRUE(e.Release(slot1, packY, false, false));
    EXPECT_EQ(Names(e.PackTiles(0)), (QStringList{"v1", "v4", "v5", "v2", "v3"}));
    EXPECT_EQ(e.Pack(0)->count, 5);
    EXPECT_EQ(e.Pack(0)->time, 15 * kSecond);
}

TEST(TPlayEngine, DraggingAPacksFirstTileOutPutsItBackInTheGrid) {
    TPlayEngine e = WithTiles(5);
    MakePack(e, {"v2", "v3", "v4"});
    Click(e, "v2"); // the pack's tiles were all selected; now only this one
    const QPoint from = e.RectOf(Tile(e, "v2")).center();
    e.Press(from.x(), from.y(), false, false);
    e.Move(700, 200, true); // empty space of the free area
    EXPECT_TRUE(e.Release(700, 200, false, false));
    EXPECT_EQ(Names(e.PackTiles(0)), (QStringList{"v3", "v4"}));
    EXPECT_EQ(Tile(e, "v3").bar_index, 0);
    EXPECT_EQ(Tile(e, "v4").bar_index, 1);
    EXPECT_EQ(e.Pack(0)->time, 7 * kSecond);
    // Its place in the free grid is given by its number: between v1 and v5.
    EXPECT_TRUE(Tile(e, "v2").Free());
    EXPECT_EQ(Tile(e, "v2").x, 91);
    EXPECT_EQ(Tile(e, "v5").x, 181);
}

TEST(TPlayEngine, RubberBandSelectsTheTilesInside) {
    TPlayEngine e = WithTiles(12);
    e.Press(800, 300, false, false); // below the grid: nothing under the pointer
    e.Move(85, 2, true);
    EXPECT_FALSE(e.RubberBand().isEmpty());
    e.Release(85, 2, false, false);
    // Tiles fully inside the band from (85, 2) to (800, 300): of the second row v11 and
    // v12 (x 91 and 181; v10 at x 1 is cut); the first row is cut at y 2.
    EXPECT_EQ(Selected(e), (QStringList{"v11", "v12"}));
}

TEST(TPlayEngine, OkCollectsPacksOfTwoOrMoreAndBuildsMergeTasks) {
    TPlayEngine e = WithTiles(3);
    MakePack(e, {"v1", "v3"});
    MakePack(e, {"v2"});
    const MergeOkResult ok = CollectPacks(e);
    EXPECT_TRUE(ok.SingleVideo);
    ASSERT_EQ(ok.Packs.size(), 1u);
    EXPECT_EQ(ok.Packs[0].Number, 0);
    EXPECT_EQ(ok.Packs[0].Caption, "Pack 1");
    EXPECT_EQ(ok.Packs[0].Names, (QStringList{"v1", "v3"}));
    EXPECT_EQ(ok.Packs[0].Duration, 4 * kSecond);

    core::TaskList list;
    for (const char* n : {"v1", "v2", "v3"}) {
        auto t = std::make_unique<core::TDVDItem>();
        t->S_file = n;
        t->Size_s = "1 MB";
        list.Append(std::move(t));
    }
    profiles::ProfileState none;
    EXPECT_EQ(ApplyPacks(list, none, ok, {}), 1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->S_file, "v2");
    EXPECT_TRUE(list[1]->Merge);
    EXPECT_EQ(list.SelectedIndex, 1);
    // OK again dissolves the merge task first and builds it anew: still one.
    EXPECT_EQ(ApplyPacks(list, none, ok, {}), 1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1]->MergeItem.Count(), 2);
}

TEST(TPlayEngine, SavedCopyRestoresTheLayout) {
    TPlayEngine e = WithTiles(4);
    MakePack(e, {"v1", "v2"});
    const TPlayEngine saved = e; // OK saves the working engine
    e.select_bar(0);
    e.DissolvePack();
    EXPECT_EQ(e.PackCount(), 0);
    e = saved; // Cancel without saving: the next opening starts from the copy
    EXPECT_EQ(Names(e.PackTiles(0)), (QStringList{"v1", "v2"}));
}

} // namespace
} // namespace quavix::editing
