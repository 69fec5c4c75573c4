// Quality slider stops and drag arithmetic, the compression knob and the ratio text.
#include "ProfileTestSupport.h"
#include "profiles/CompressionControl.h"
#include "profiles/EstimateOutput.h"
#include "profiles/QualityPresets.h"

#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

using core::TDVDItem;
using Stops = std::array<bool, QualityStopCount>;

// The full offered list: the キープオリジナル entry first, then five W*H sizes. Every case below that
// offers this list expects all five stops enabled.
const QStringList kAllSizes{
    QStringLiteral("キープオリジナル"), "640*360", "720*480", "1280*720", "1920*1080", "3840*2160"};

// One row gives the entries offered, the source size put into the task, the expected mask of
// enabled stops and the stop the knob should land on.
struct SetQCCase {
    const char* name;
    QStringList items;
    int width;
    int height;
    Stops enabled;
    int stop;
};

class SetQC : public ::testing::TestWithParam<SetQCCase> {};

// SetQC enables the knob, builds StopEnabled from the entries and picks Stop from the task size.
// The knob sits 13 pixels right of ImageLeft plus 45 per stop, so stop 3 with ImageLeft 100 gives
// 100 + 13 + 135 = 248.
TEST_P(SetQC, EnablesOfferedStopsAndPlacesTheKnobBySize) {
    const SetQCCase& c = GetParam();
    TDVDItem t;
    t.Width = c.width;
    t.Height = c.height;
    QualitySlider slider;
    slider.ImageLeft = 100;
    slider.SetQC(c.items, t);
    EXPECT_TRUE(slider.KnobEnabled);
    EXPECT_EQ(slider.StopEnabled, c.enabled);
    EXPECT_EQ(slider.Stop, c.stop);
    EXPECT_EQ(slider.KnobLeft, 100 + 13 + 45 * c.stop);
}

// The mask and the stop are chosen separately. keep_and_720 lands on stop 3 although only stops 0
// and 2 are enabled, and empty_list still lands on stop 2. A size matching no stop, -1 and
// 3840*1600 give stop 0, while 4096*2160 gives stop 4. A list without the キープオリジナル entry leaves
// stop 0 disabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetQC,
    ::testing::Values(
        SetQCCase{"other_size_is_stop_zero", kAllSizes, 640, 360, {1, 1, 1, 1, 1}, 0},
        SetQCCase{"source_size", kAllSizes, -1, -1, {1, 1, 1, 1, 1}, 0},
        SetQCCase{"p480", kAllSizes, 720, 480, {1, 1, 1, 1, 1}, 1},
        SetQCCase{"p720", kAllSizes, 1280, 720, {1, 1, 1, 1, 1}, 2},
        SetQCCase{"p1080", kAllSizes, 1920, 1080, {1, 1, 1, 1, 1}, 3},
        SetQCCase{"uhd", kAllSizes, 3840, 2160, {1, 1, 1, 1, 1}, 4},
        SetQCCase{"dci_4k_counts_as_4k", kAllSizes, 4096, 2160, {1, 1, 1, 1, 1}, 4},
        SetQCCase{"wide_but_not_tall", kAllSizes, 3840, 1600, {1, 1, 1, 1, 1}, 0},
        SetQCCase{"only_preset_sizes", {"1920*1080", "1280*720"}, 1280, 720, {0, 0, 1, 1, 0}, 2},
        SetQCCase{"keep_and_720",
                  {QStringLiteral("キープオリジナル"), "1280*720"},
                  1920,
                  1080,
                  {1, 0, 1, 0, 0},
                  3},
        SetQCCase{"audio_only", {"0*0"}, 0, 0, {1, 0, 0, 0, 0}, 0},
        SetQCCase{"empty_list", {}, 1280, 720, {0, 0, 0, 0, 0}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// One drag: the stop placed before the press, the enabled mask, the cursor positions fed to Move
// and the answers expected.
struct DragCase {
    const char* name;
    int startStop;
    Stops enabled;
    QList<int> moves;   // cursor x of each move, starting from a press at 500
    QList<int> movedTo; // stops answered by the moves, -1 for none
    int finalStop;
};

class QualityDrag : public ::testing::TestWithParam<DragCase> {};

// Per the rows, a Move steps a single stop only when the cursor is at least 40 pixels from the
// remembered x, and 35 does nothing. It never passes a disabled neighbour or either end. After a
// step the remembered x shifts by 45, so after 540 it is 545: 580 is 35 away and does nothing, 626
// is 81 away and steps.
TEST_P(QualityDrag, MovesOneStopPerLongEnoughStep) {
    const DragCase& c = GetParam();
    QualitySlider slider;
    // A non-zero ImageLeft checks that the final knob position is derived from it through
    // KnobLeftForStop.
    slider.ImageLeft = 40;
    slider.StopEnabled = c.enabled;
    slider.PlaceAt(c.startStop);
    slider.Press(500);
    QList<int> answers;
    for (int x : c.moves)
        answers << slider.Move(x).value_or(-1);
    EXPECT_EQ(answers, c.movedTo);
    EXPECT_EQ(slider.Stop, c.finalStop);
    EXPECT_EQ(slider.KnobLeft, QualitySlider::KnobLeftForStop(40, c.finalStop));
}

constexpr Stops kAll{true, true, true, true, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, QualityDrag,
    ::testing::Values(
        DragCase{"thirty_pixels_do_nothing", 1, kAll, {530, 470}, {-1, -1}, 1},
        DragCase{"thirty_five_do_nothing", 1, kAll, {535, 465}, {-1, -1}, 1},
        DragCase{"forty_pixels_move_one_stop", 1, kAll, {540}, {2}, 2},
        DragCase{"left", 3, kAll, {460}, {2}, 2},
        DragCase{"far_move_still_one_stop", 0, kAll, {600}, {1}, 1},
        // The remembered position moves by 45 with the knob: 545 is then only 0 away.
        DragCase{"remembered_x_follows_the_knob", 0, kAll, {540, 545, 580, 626}, {1, -1, -1, 2}, 2},
        DragCase{"not_left_of_stop_zero", 0, kAll, {460}, {-1}, 0},
        DragCase{"not_right_of_stop_four", 4, kAll, {540}, {-1}, 4},
        DragCase{"jump_lands_beyond_the_end", 3, kAll, {600}, {-1}, 3},
        DragCase{"disabled_stop_blocks", 1, {1, 1, 0, 1, 1}, {540, 580}, {-1, -1}, 1},
        DragCase{"disabled_stop_zero_blocks_left", 1, {0, 1, 1, 1, 1}, {460}, {-1}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Move answers nothing before any press and after Release(false), leaving stop 2. Release(true)
// returns the slider to stop 0 with the knob at KnobLeftForStop(0, 0).
TEST(QualityDrag, OnlyWhilePressedAndReleaseOnAnEmptyListReturnsToAuto) {
    QualitySlider slider;
    slider.StopEnabled = kAll;
    slider.PlaceAt(2);
    EXPECT_FALSE(slider.Move(600).has_value());
    slider.Press(100);
    slider.Release(false);
    EXPECT_FALSE(slider.Move(200).has_value());
    EXPECT_EQ(slider.Stop, 2);
    slider.Release(true);
    EXPECT_EQ(slider.Stop, 0);
    EXPECT_EQ(slider.KnobLeft, QualitySlider::KnobLeftForStop(0, 0));
}

// The two functions map between stops and list text in both directions, and text matching no stop
// gives 0. Reset clears the stop, the knob enable and every mask bit that SetQC had set.
TEST(QualityPresets, StopEntriesAndReset) {
    EXPECT_EQ(QualityStopEntry(0), QStringLiteral("キープオリジナル"));
    EXPECT_EQ(QualityStopEntry(1), "720*480");
    EXPECT_EQ(QualityStopEntry(4), "3840*2160");
    EXPECT_EQ(QualityStopForResolution("1920*1080"), 3);
    EXPECT_EQ(QualityStopForResolution(QStringLiteral("スマートフィット")), 0);
    QualitySlider slider;
    slider.SetQC(kAllSizes, TDVDItem{});
    slider.PlaceAt(3);
    slider.Reset();
    EXPECT_EQ(slider.Stop, 0);
    EXPECT_FALSE(slider.KnobEnabled);
    EXPECT_EQ(slider.StopEnabled, (Stops{}));
}

struct PercentCase {
    int left;
    int percent;
};

class CompressionPercent : public ::testing::TestWithParam<PercentCase> {};

// PercentForLeft maps the 536-pixel track from 187 (0 %) to 723 (100 %) to the nearest integer,
// with halves going to even. 190 is offset 3, or 0.56, and gives 1. 189 is offset 2, or 0.37, and
// gives 0.
TEST_P(CompressionPercent, NearestIntegerWithHalvesToEven) {
    EXPECT_EQ(CompressionControl::PercentForLeft(GetParam().left), GetParam().percent);
}

// Offsets 67, 201, 335 and 469 of 536 are exactly 12.5, 37.5, 62.5 and 87.5 %.
INSTANTIATE_TEST_SUITE_P(Cases, CompressionPercent,
                         ::testing::Values(PercentCase{187, 0}, PercentCase{723, 100},
                                           PercentCase{455, 50}, PercentCase{254, 12},
                                           PercentCase{388, 38}, PercentCase{522, 62},
                                           PercentCase{656, 88}, PercentCase{192, 1},
                                           PercentCase{190, 1}, PercentCase{189, 0}));

// Press starts a drag only when SwitchEnabled and SwitchDown are both set. Move then shifts the
// knob by the cursor's distance from the last cursor position and clamps it to 187..723. It sets
// Percent from the knob and CompressPercent to 100 minus Percent.
TEST(CompressionKnob, DragsOnlyOnAnEnabledSwitchThatIsDown) {
    CompressionControl c;
    c.Press(300);
    EXPECT_FALSE(c.Dragging);
    EXPECT_FALSE(c.Move(400));
    c.SwitchEnabled = true;
    c.Press(300);
    EXPECT_FALSE(c.Dragging); // switch up
    c.SwitchDown = true;
    c.Press(300);
    ASSERT_TRUE(c.Dragging);
    EXPECT_TRUE(c.Move(568)); // 187 + 268
    EXPECT_EQ(c.KnobLeft, 455);
    EXPECT_EQ(c.Percent, 50);
    EXPECT_EQ(c.CompressPercent, 50);
    EXPECT_EQ(c.PercentText(), "50 %");
    // The knob stops at the right end, 723. That gives 100 %, so CompressPercent is 0.
    EXPECT_TRUE(c.Move(5000));
    EXPECT_EQ(c.KnobLeft, 723);
    EXPECT_EQ(c.Percent, 100);
    EXPECT_EQ(c.CompressPercent, 0);
    // The remembered position is the cursor, not the clamped knob: moving back by 10 moves
    // the knob by 10.
    EXPECT_TRUE(c.Move(4990));
    EXPECT_EQ(c.KnobLeft, 713);
    EXPECT_TRUE(c.Move(-5000));
    EXPECT_EQ(c.KnobLeft, 187);
    EXPECT_EQ(c.CompressPercent, 100);
    c.Release();
    EXPECT_FALSE(c.Move(400));
}

// At the right end CompressPercent is 0, so the automatic video adds nothing and only the 128000
// bit/s audio counts. That is 16 kB/s over 125 s, or 2000 kB, shown as "2 MB".
TEST(CompressionKnob, FarRightLeavesNoAutomaticVideo) {
    FakeCodecLookup codecs;
    CompressionControl c;
    c.SwitchEnabled = true;
    c.SwitchDown = true;
    c.Press(0);
    c.Move(1000);
    TDVDItem t;
    t.EXT = ".mp4";
    t.VideoEncoder = "-1";
    t.Width = 1920;
    t.Height = 1080;
    t.Video_Bitrate = -1;
    t.Audio_Bitrate = 128000;
    t.EndTime = 125 * 1000000LL;
    EXPECT_EQ(EstimateOutput(t, codecs, c), 0);
    EXPECT_EQ(t.Size_t, "2 MB"); // audio only: 16 kB/s for 125 s
}

// Reset clears all four flags and puts the knob back at the left end, whatever was set before.
// There the text reads "0 %" and CompressPercent is 100.
TEST(CompressionKnob, ResetTurnsEverythingOff) {
    CompressionControl c;
    c.SwitchDown = c.SwitchEnabled = c.KnobEnabled = c.Dragging = true;
    c.KnobLeft = 500;
    c.Percent = 58;
    c.CompressPercent = 42;
    c.Reset();
    EXPECT_FALSE(c.SwitchDown || c.SwitchEnabled || c.KnobEnabled || c.Dragging);
    EXPECT_EQ(c.KnobLeft, 187);
    EXPECT_EQ(c.PercentText(), "0 %");
    EXPECT_EQ(c.CompressPercent, 100);
}

struct RatioCase {
    const char* source;
    const char* estimate;
    const char* expected;
};

class CompressionRatio : public ::testing::TestWithParam<RatioCase> {};

// The label gives the saved share, (source - estimate) / source, with halves going to even. 8 MB
// to 7 MB is 12.5 and shows 12, while 8 MB to 5 MB is 37.5 and shows 38. A larger estimate, a zero
// source or an unreadable source gives 0, and an empty estimate gives 100.
TEST_P(CompressionRatio, SavedShareOfTheSource) {
    EXPECT_EQ(CompressionRatioText(GetParam().source, GetParam().estimate),
              QString::fromUtf8(GetParam().expected));
}

// Units step by 1024 and decimals are read. So 1 GB against 512 MB is 50 %, as is 2048 KB against
// 1 MB.
INSTANTIATE_TEST_SUITE_P(Cases, CompressionRatio,
                         ::testing::Values(RatioCase{"100 MB", "40 MB", "圧縮比: 60 %"},
                                           RatioCase{"100 MB", "140 MB", "圧縮比: 0 %"},
                                           RatioCase{"1 GB", "512 MB", "圧縮比: 50 %"},
                                           RatioCase{"2.5 GB", "1.0 GB", "圧縮比: 60 %"},
                                           RatioCase{"8 MB", "7 MB", "圧縮比: 12 %"},
                                           RatioCase{"8 MB", "5 MB", "圧縮比: 38 %"},
                                           RatioCase{"0 MB", "40 MB", "圧縮比: 0 %"},
                                           RatioCase{"junk", "40 MB", "圧縮比: 0 %"},
                                           RatioCase{"", "", "圧縮比: 0 %"},
                                           RatioCase{"100 MB", "", "圧縮比: 100 %"},
                                           // Small sources are sized in KB.
                                           RatioCase{"529 KB", "1 MB", "圧縮比: 0 %"},
                                           RatioCase{"2048 KB", "1 MB", "圧縮比: 50 %"},
                                           RatioCase{"1024 KB", "0 MB", "圧縮比: 100 %"}));

} // namespace
} // namespace quavix::testing
