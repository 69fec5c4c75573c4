/*
 * Keeps the effects editor's working effect values, the down state of its twelve preset buttons
 * and the selection between Load and Store. The kPresets table drives both the buttons shown for
 * loaded values (ButtonsFor) and what a click sets (ClickPreset). Region and Store rely on the
 * viewport, displayed rectangle and scale recorded by Shown, so Shown must come first. The turn
 * and flips are loaded for the preview but not stored here.
 */
#include "editing/EffectsEditorModel.h"

namespace quavix::editing {

using conversion::effects::TEffectState;

namespace {

// One preset: the field it sets and the value (pen is the one boolean field).
struct Preset {
    // The text PresetHint returns for this button.
    const char* hint;
    // The int field the preset sets. It is null for None and Pencil drawing, which set no int
    // field.
    int TEffectState::*field;
    int value;
    bool pen;
};

// The order matches the button indices. ButtonsFor relies on every entry from index 6 on having a
// non-null field.
const Preset kPresets[EffectsEditorModel::kPresetCount] = {
    {"None", nullptr, 0, false},
    {"Highlight", &TEffectState::light, 60, false},
    {"Darken", &TEffectState::light, -80, false},
    {"Grayscale", &TEffectState::Saturation, -255, false},
    {"Bright", &TEffectState::Saturation, 125, false},
    {"Pencil drawing", nullptr, 0, true},
    {"Blur", &TEffectState::BLUR, 2, false},
    {"Sharpen", &TEffectState::RH, 3, false},
    {"Emboss", &TEffectState::FD, 1, false},
    {"Noise", &TEffectState::NOISE, 30, false},
    {"Mosaic", &TEffectState::MSC, 20, false},
    {"Old film", &TEffectState::OLD, 10, false},
};

EdgeRectF ToF(const EdgeRect& r) {
    return {double(r.Left), double(r.Top), double(r.Right), double(r.Bottom)};
}

} // namespace

const char* EffectsEditorModel::PresetHint(int index) {
    // An index out of range gives an empty hint.
    return index >= 0 && index < kPresetCount ? kPresets[index].hint : "";
}

void EffectsEditorModel::ClearEffects(TEffectState& s) {
    // The turn, flips and any other TEffectState field are left untouched.
    for (int* f : {&s.light, &s.Contrast, &s.Saturation, &s.MSC, &s.BLUR, &s.RH, &s.FD,
                   &s.NOISE, &s.OLD, &s.RED, &s.GREEN, &s.BLUE})
        *f = 0;
    s.pen = false;
}

std::array<bool, EffectsEditorModel::kPresetCount>
EffectsEditorModel::ButtonsFor(const TEffectState& s) {
    std::array<bool, kPresetCount> d{};
    // Highlight and Darken share light, and Grayscale and Bright share Saturation, so these four
    // buttons are told apart by sign.
    d[1] = s.light > 0;
    d[2] = s.light < 0;
    d[3] = s.Saturation < 0;
    d[4] = s.Saturation > 0;
    d[5] = s.pen;
    for (int i = 6; i < kPresetCount; ++i)
        d[i] = s.*kPresets[i].field != 0;
    // None shows down only when no other button does. Contrast or the colour channels alone still
    // leave None down.
    bool any = false;
    for (int i = 1; i < kPresetCount; ++i)
        any = any || d[i];
    d[0] = !any;
    return d;
}

void EffectsEditorModel::Load(const core::TDVDItem& t) {
    // Resetting first gives every field not copied from the task its default.
    m_state = {};
    m_state.light = t.light;
    m_state.Contrast = t.Contrast;
    m_state.Saturation = t.Saturation;
    m_state.MSC = t.MSC;
    m_state.BLUR = t.BLUR;
    m_state.RH = t.RH;
    m_state.FD = t.FD;
    m_state.NOISE = t.NOISE;
    m_state.OLD = t.OLD;
    m_state.RED = t.RED;
    m_state.GREEN = t.GREEN;
    m_state.BLUE = t.BLUE;
    m_state.pen = t.pen;
    m_state.cw90 = t.cw90;
    m_state.vflip = t.vflip;
    m_state.hflip = t.hflip;
    m_down = ButtonsFor(m_state);
    m_changed = false;
}

void EffectsEditorModel::Shown(const core::TDVDItem& t, const EdgeRect& viewport,
                               const EdgeRect& displayed, int frameWidth, int frameHeight) {
    m_viewport = viewport;
    m_displayed = displayed;
    m_scale = ScaleOf(frameWidth, frameHeight, displayed);
    const bool stored = t.x1 != t.x2 && t.y1 != t.y2;
    // The stored frame rectangle is checked against the viewport's right and bottom edges scaled
    // to frame pixels. A region that does not fit falls back to the whole viewport.
    const bool fits = t.x1 >= 0 && t.y1 >= 0 && t.x2 <= viewport.Right * m_scale.X &&
                      t.y2 <= viewport.Bottom * m_scale.Y;
    m_selection = stored && fits ? EdgeRectF{double(t.sx1), double(t.sy1), double(t.sx2),
                                             double(t.sy2)}
                                 : ToF(viewport);
}

void EffectsEditorModel::ClickPreset(int index) {
    if (index < 0 || index >= kPresetCount)
        return;
    // The button toggles first, so the branch below sees its new state.
    m_down[index] = !m_down[index];
    const Preset& p = kPresets[index];
    // A button going down, or any click on None, clears every effect, sets this preset's one value
    // and lifts every other button. Example: Highlight sets light to 60 and lifts Darken.
    if (index == 0 || m_down[index]) {
        ClearEffects(m_state);
        if (p.field)
            m_state.*p.field = p.value;
        m_state.pen = p.pen;
        for (int i = 0; i < kPresetCount; ++i)
            if (i != index)
                m_down[i] = false;
    } else {
        // A button going up zeroes only its own field or pen; values set in other ways stay.
        if (p.field)
            m_state.*p.field = 0;
        if (p.pen)
            m_state.pen = false;
        // Highlight going up also zeroes Contrast.
        if (index == 1)
            m_state.Contrast = 0;
    }
    m_changed = true;
}

void EffectsEditorModel::MoveSelection(const EdgeRectF& selection) {
    m_selection = selection;
    m_changed = true;
}

void EffectsEditorModel::Reset() {
    ClearEffects(m_state);
    // The eleven effect buttons go up; None keeps its state.
    for (int i = 1; i < kPresetCount; ++i)
        m_down[i] = false;
    // The selection goes back over the whole viewport.
    m_selection = ToF(m_viewport);
    m_changed = false;
}

conversion::effects::TEffectRegion EffectsEditorModel::Region() const {
    return RegionFromSelection(m_selection, m_displayed, m_scale);
}

void EffectsEditorModel::Store(core::TDVDItem& t) const {
    t.light = m_state.light;
    t.Contrast = m_state.Contrast;
    t.Saturation = m_state.Saturation;
    t.MSC = m_state.MSC;
    t.BLUR = m_state.BLUR;
    t.RH = m_state.RH;
    t.FD = m_state.FD;
    t.NOISE = m_state.NOISE;
    t.OLD = m_state.OLD;
    t.RED = m_state.RED;
    t.GREEN = m_state.GREEN;
    t.BLUE = m_state.BLUE;
    t.pen = m_state.pen;
    // The scale factors, the frame-pixel region and the view-pixel selection are stored together,
    // so Shown can later test the region and restore the selection.
    t.sx = m_scale.X;
    t.sy = m_scale.Y;
    const auto r = Region();
    t.x1 = r.Left;
    t.y1 = r.Top;
    t.x2 = r.Right;
    t.y2 = r.Bottom;
    t.sx1 = RoundEven(m_selection.Left);
    t.sy1 = RoundEven(m_selection.Top);
    t.sx2 = RoundEven(m_selection.Right);
    t.sy2 = RoundEven(m_selection.Bottom);
}

} // namespace quavix::editing
