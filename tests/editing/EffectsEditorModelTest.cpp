// The effects editor below its window: preset buttons, the stored selection, the region,
// the short-source rule, the position knob and what OK stores.
#include "editing/EffectsEditorModel.h"

#include <gtest/gtest.h>

using namespace quavix;
using namespace quavix::editing;

namespace {

// A 1280x720 picture shown at half size in a 640x480 view, bars above and below.
const EdgeRect kViewport{0, 0, 640, 480};
// With the frame at 1280x720 shown at half size, the picture is 640x360 and sits centred in the
// 480-row view, 60 rows down: so one view pixel is two frame pixels, and view row 60 is frame row
// 0.
const EdgeRect kDisplayed{0, 60, 640, 420};

// Load reads the task's effect values first; Shown then gives the view, the picture's place in it
// and the frame size, from which the selection and the region are built.
EffectsEditorModel Opened(const core::TDVDItem& task) {
    EffectsEditorModel m;
    m.Load(task);
    m.Shown(task, kViewport, kDisplayed, 1280, 720);
    return m;
}

// Down({}) means every button up, None included, which is not the same as Down({0}).
std::array<bool, 12> Down(std::initializer_list<int> indexes) {
    std::array<bool, 12> d{};
    for (int i : indexes)
        d[size_t(i)] = true;
    return d;
}

} // namespace

// Buttons 0 to 5 stand for None, Highlight, Darken, Grayscale, Bright and Pencil; 6 and 11 are the
// BLUR and OLD buttons, as the next test's presets show.
TEST(EffectsEditorModel, ButtonsShowTheStoredValues) {
    struct Case {
        const char* name;
        void (*set)(core::TDVDItem&);
        std::array<bool, 12> down;
    } cases[] = {
        {"nothing set: None", [](core::TDVDItem&) {}, Down({0})},
        {"Saturation -255: Grayscale", [](core::TDVDItem& t) { t.Saturation = -255; }, Down({3})},
        {"Saturation 125: Bright", [](core::TDVDItem& t) { t.Saturation = 125; }, Down({4})},
        {"light 60: Highlight", [](core::TDVDItem& t) { t.light = 60; }, Down({1})},
        {"light -80: Darken", [](core::TDVDItem& t) { t.light = -80; }, Down({2})},
        {"pen: Pencil drawing", [](core::TDVDItem& t) { t.pen = true; }, Down({5})},
        {"old film and blur together", [](core::TDVDItem& t) { t.OLD = 10; t.BLUR = 4; },
         Down({6, 11})},
        // No button stands for Contrast; None is down whenever no other button is.
        {"Contrast alone: None", [](core::TDVDItem& t) { t.Contrast = 20; }, Down({0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::TDVDItem t;
        c.set(t);
        // Each case starts from a default task, so only the field its lambda sets differs.
        EXPECT_EQ(Opened(t).Buttons(), c.down);
    }
}

// The state before the click has every effect field at 7 except the preset's own. After the click
// it must hold only that preset's value, with Contrast, the colour fields and pen cleared too.
TEST(EffectsEditorModel, EachPresetSetsItsOneFieldAndClearsTheRest) {
    using conversion::effects::TEffectState;
    struct Case {
        int button;
        int TEffectState::*field;
        int value;
    } cases[] = {
        {1, &TEffectState::light, 60},       {2, &TEffectState::light, -80},
        {3, &TEffectState::Saturation, -255}, {4, &TEffectState::Saturation, 125},
        {6, &TEffectState::BLUR, 2},          {7, &TEffectState::RH, 3},
        {8, &TEffectState::FD, 1},            {9, &TEffectState::NOISE, 30},
        {10, &TEffectState::MSC, 20},         {11, &TEffectState::OLD, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Every other effect field set beforehand, so a field the preset forgets to clear
        // shows; its own field is clear, so its button is up before the click.
        core::TDVDItem t;
        // The chained assignment gives all twelve integer fields the value 7.
        t.light = t.Contrast = t.Saturation = t.MSC = t.BLUR = t.RH = t.FD = t.NOISE = t.OLD =
            t.RED = t.GREEN = t.BLUE = 7;
        t.pen = true;
        EffectsEditorModel m;
        m.Load(t);
        // A member pointer of TEffectState cannot be applied to the task, so the field is zeroed
        // in a copy of the state. The preset fields are then copied back, leaving Contrast, RED,
        // GREEN and BLUE at 7.
        TEffectState before = m.State();
        before.*c.field = 0;
        core::TDVDItem cleared = t;
        cleared.light = before.light;
        cleared.Saturation = before.Saturation;
        cleared.MSC = before.MSC;
        cleared.BLUR = before.BLUR;
        cleared.RH = before.RH;
        cleared.FD = before.FD;
        cleared.NOISE = before.NOISE;
        cleared.OLD = before.OLD;
        m = Opened(cleared);
        // The button must be up before the click, or the click would take it back off instead of
        // pressing it.
        ASSERT_FALSE(m.Buttons()[size_t(c.button)]);
        m.ClickPreset(c.button);
        // A default TEffectState with only the preset's field set is the whole expected state.
        TEffectState expected;
        expected.*c.field = c.value;
        const TEffectState& s = m.State();
        for (auto f : {&TEffectState::light, &TEffectState::Contrast, &TEffectState::Saturation,
                       &TEffectState::MSC, &TEffectState::BLUR, &TEffectState::RH,
                       &TEffectState::FD, &TEffectState::NOISE, &TEffectState::OLD,
                       &TEffectState::RED, &TEffectState::GREEN, &TEffectState::BLUE})
            EXPECT_EQ(s.*f, expected.*f);
        EXPECT_FALSE(s.pen);
        EXPECT_EQ(m.Buttons(), Down({c.button}));
        EXPECT_TRUE(m.Changed());
    }
}

// Pencil clears BLUR. A second click takes pencil off and leaves no button down, None included.
// Only clicking None (0) puts None down, and that also clears the BLUR set by button 6.
TEST(EffectsEditorModel, PencilAndNoneButtons) {
    core::TDVDItem t;
    t.BLUR = 2;
    EffectsEditorModel m = Opened(t);
    m.ClickPreset(5);
    EXPECT_TRUE(m.State().pen);
    EXPECT_EQ(m.State().BLUR, 0);
    EXPECT_EQ(m.Buttons(), Down({5}));
    m.ClickPreset(5);
    EXPECT_FALSE(m.State().pen);
    EXPECT_EQ(m.Buttons(), Down({}));
    m.ClickPreset(6);
    m.ClickPreset(0);
    EXPECT_EQ(m.State().BLUR, 0);
    EXPECT_EQ(m.Buttons(), Down({0}));
}

// Darken replaces Highlight's 60 with -80. Clicking Darken again while it is down sets light back
// to 0, yet Reset stays enabled.
TEST(EffectsEditorModel, HighlightDarkenDarken) {
    EffectsEditorModel m = Opened(core::TDVDItem{});
    EXPECT_FALSE(m.Changed());
    m.ClickPreset(1);
    EXPECT_EQ(m.State().light, 60);
    EXPECT_EQ(m.Buttons(), Down({1}));
    m.ClickPreset(2);
    EXPECT_EQ(m.State().light, -80);
    EXPECT_EQ(m.Buttons(), Down({2}));
    m.ClickPreset(2);
    EXPECT_EQ(m.State().light, 0);
    EXPECT_EQ(m.Buttons(), Down({}));
    EXPECT_TRUE(m.ResetEnabled());
}

// Taking Highlight back off clears Contrast along with light.
TEST(EffectsEditorModel, HighlightUpAlsoClearsContrast) {
    core::TDVDItem t;
    t.light = 60;
    t.Contrast = 40;
    EffectsEditorModel m = Opened(t);
    m.ClickPreset(1);
    EXPECT_EQ(m.State().light, 0);
    EXPECT_EQ(m.State().Contrast, 0);
}

// The stored frame region decides whether the stored view selection (sx1 to sy2) comes back. In
// the failing cases shown, x1 is negative, the width is empty, x2 passes 1280 (the picture's 640
// width times scale 2), or y2 passes 960 (the view's 480 rows times 2). In those cases both the
// selection and the region fall back to the whole view and the whole frame.
TEST(EffectsEditorModel, StoredSelectionIsRestoredOnlyWhenItFits) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        bool restored;
    } cases[] = {
        {"never edited", 0, 0, 0, 0, false},
        {"a stored region inside the picture", 100, 50, 740, 410, true},
        {"x2 beyond the picture's width times the scale", 100, 50, 1281, 410, false},
        // The bottom edge of the viewport is 480 view pixels: 960 frame pixels.
        {"y2 beyond the viewport's bottom times the scale", 100, 50, 740, 961, false},
        {"negative x1", -2, 50, 740, 410, false},
        {"empty width", 100, 50, 100, 410, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::TDVDItem t;
        t.x1 = c.x1;
        t.y1 = c.y1;
        t.x2 = c.x2;
        t.y2 = c.y2;
        t.sx1 = 50;
        t.sy1 = 85;
        t.sx2 = 370;
        t.sy2 = 265;
        const EffectsEditorModel m = Opened(t);
        const EdgeRectF s = m.Selection();
        // A restored selection is the stored view rectangle as it was, not one rebuilt from x1 to
        // y2.
        if (c.restored) {
            EXPECT_EQ(s.Left, 50);
            EXPECT_EQ(s.Top, 85);
            EXPECT_EQ(s.Right, 370);
            EXPECT_EQ(s.Bottom, 265);
        } else {
            EXPECT_EQ(s.Left, 0);
            EXPECT_EQ(s.Top, 0);
            EXPECT_EQ(s.Right, 640);
            EXPECT_EQ(s.Bottom, 480);
            const auto r = m.Region();
            EXPECT_EQ(r.Left, 0);
            EXPECT_EQ(r.Top, 0);
            EXPECT_EQ(r.Right, 1280);
            EXPECT_EQ(r.Bottom, 720);
        }
    }
}

// Store writes back the effect fields as loaded, plus the region in frame pixels, the selection in
// view pixels and the scale.
TEST(EffectsEditorModel, CancelAfterMovingTheSelectionStoresTheNewRegion) {
    core::TDVDItem t;
    t.Saturation = -255;
    EffectsEditorModel m = Opened(t);
    m.MoveSelection({50, 85, 370, 265});
    EXPECT_TRUE(m.Changed());
    core::TDVDItem stored = t;
    m.Store(stored);
    EXPECT_EQ(stored.Saturation, -255);
    EXPECT_EQ(stored.light, 0);
    // Frame x is view x times 2: 50 → 100 and 370 → 740. Frame y first takes off the 60-row bar:
    // (85 − 60) × 2 = 50 and (265 − 60) × 2 = 410.
    EXPECT_EQ(stored.x1, 100);
    EXPECT_EQ(stored.y1, 50);
    EXPECT_EQ(stored.x2, 740);
    EXPECT_EQ(stored.y2, 410);
    EXPECT_EQ(stored.sx1, 50);
    EXPECT_EQ(stored.sy1, 85);
    EXPECT_EQ(stored.sx2, 370);
    EXPECT_EQ(stored.sy2, 265);
    EXPECT_DOUBLE_EQ(stored.sx, 2.0);
    EXPECT_DOUBLE_EQ(stored.sy, 2.0);
    // Opening the stored task again puts the selection back where it was left.
    const EffectsEditorModel again = Opened(stored);
    EXPECT_EQ(again.Selection().Left, 50);
    EXPECT_EQ(again.Selection().Bottom, 265);
}

// Reset clears the effects and the moved selection, and Changed is false again. The selection goes
// back to the whole view (right 640) and the region to the whole frame (bottom 720).
TEST(EffectsEditorModel, ResetClearsEffectsAndSelection) {
    EffectsEditorModel m = Opened(core::TDVDItem{});
    m.ClickPreset(10);
    m.MoveSelection({50, 85, 370, 265});
    m.Reset();
    EXPECT_FALSE(m.Changed());
    EXPECT_EQ(m.State().MSC, 0);
    for (int i = 1; i < 12; ++i)
        EXPECT_FALSE(m.Buttons()[size_t(i)]) << i;
    EXPECT_EQ(m.Selection().Right, 640);
    EXPECT_EQ(m.Region().Bottom, 720);
}

// View coordinates are rounded half to even before the bar offset and the scale are applied. So
// 85.5 becomes 86, giving (86 − 60) × 2 = 52, and 264.5 becomes 264, giving 408. Results are
// clipped to the frame: row 450 gives (450 − 60) × 2 = 780, which is cut to 720, and row 0 gives
// −120, which is cut to 0.
TEST(EditorSelection, RegionFromSelection) {
    struct Case {
        const char* name;
        EdgeRectF selection;
        conversion::effects::TEffectRegion region;
    } cases[] = {
        {"whole viewport: whole frame", {0, 0, 640, 480}, {0, 0, 1280, 720}},
        {"inside the picture", {50, 85, 370, 265}, {100, 50, 740, 410}},
        {"half pixels round to even", {50.5, 85.5, 369.5, 264.5}, {100, 52, 740, 408}},
        {"past the right and bottom: cut to the picture", {600, 400, 900, 700},
         {1200, 680, 1280, 720}},
        {"above the picture: cut at its top", {10, 0, 20, 70}, {20, 0, 40, 20}},
        {"wholly outside the picture: empty, never inverted", {700, 450, 800, 470},
         {1280, 720, 1280, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RegionFromSelection(c.selection, kDisplayed, ScaleOf(1280, 720, kDisplayed));
        EXPECT_EQ(r.Left, c.region.Left);
        EXPECT_EQ(r.Top, c.region.Top);
        EXPECT_EQ(r.Right, c.region.Right);
        EXPECT_EQ(r.Bottom, c.region.Bottom);
    }
}

// Half a second still counts as too short, 0.6 s does not, and a negative duration is refused.
TEST(EditorSelection, ShortSources) {
    struct Case {
        int64_t us;
        bool tooShort;
    } cases[] = {{0, true},       {400000, true},  {500000, true},   {600000, false},
                 {1500000, false}, {2500000, false}, {-1, true}};
    for (const auto& c : cases)
        EXPECT_EQ(TooShortToEdit(c.us), c.tooShort) << c.us;
}

// The knob's left edge runs from 19 to 866, a track of 847 pixels. Left 442 is 423/847 of ten
// seconds, 4994097.98 µs, which is truncated. Half the duration is 423.5 pixels, rounded to 424,
// so left 443. A zero duration puts the knob at 19.
TEST(EditorSelection, KnobTrack) {
    const int64_t d = 10000000;
    EXPECT_EQ(SeekTargetForKnob(866, d), d);
    EXPECT_EQ(SeekTargetForKnob(19, d), 0);
    EXPECT_EQ(SeekTargetForKnob(19 + 847 / 2, d), 4994097);
    EXPECT_EQ(KnobLeftForPosition(0, d), 19);
    EXPECT_EQ(KnobLeftForPosition(d, d), 866);
    EXPECT_EQ(KnobLeftForPosition(d / 2, d), 443); // 423.5 rounds to even
    EXPECT_EQ(KnobLeftForPosition(5, 0), 19);
    // Dragging past either end stops at it.
    EXPECT_EQ(KnobAfterDrag(850, 40), 866);
    EXPECT_EQ(KnobAfterDrag(30, -40), 19);
    EXPECT_EQ(KnobAfterDrag(100, 7), 107);
}

// Timer_SEEK's rule: positions 6 or more of 768 duration steps apart need another seek.
TEST(EditorSelection, SeekSettlingSteps) {
    // One step is the duration over 768, here 100000 µs. The gap between position and target in
    // steps is rounded, and 6 or more needs a settling seek.
    const int64_t d = 76800000; // one step = 100 ms
    struct Case {
        int64_t position, target, duration;
        bool settle;
    } cases[] = {
        {0, 0, d, false},
        {0, 500000, d, false},            // 5 steps
        {0, 600000, d, true},             // 6 steps
        {3000000, 2400000, d, true},      // 6 steps back
        {3000000, 2460000, d, false},     // 5.4 rounds to 5
        {d, 0, d, true},
        {1000000, 0, 0, false},           // no duration: nothing to settle
        {INT64_MAX / 2, 0, d, true},      // a wild position does not overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeekNeedsSettling(c.position, c.target, c.duration), c.settle)
            << c.position << " -> " << c.target;
}
