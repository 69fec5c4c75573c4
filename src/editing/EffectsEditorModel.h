#pragma once
// The effects editor's state below its window (TForm_edit): the working effect values, the
// twelve preset buttons and their one-field rule, the selection and the region it gives,
// the changed flag, and storing into the task on OK or a confirmed cancel.
#include "conversion/effects/TEffectState.h"
#include "core/TDVDItem.h"
#include "editing/EditorSelection.h"

#include <array>

namespace quavix::editing {

class EffectsEditorModel {
public:
    // GlyfButton_trun0 (None) to GlyfButton_trun11 (Old film).
    static constexpr int kPresetCount = 12;
    static const char* PresetHint(int index);

    // Loads the task's effect values, turn and flips, and sets the buttons from them.
    void Load(const core::TDVDItem& task);

    // The picture is shown: the viewport of the left view, the displayed-bitmap rectangle
    // inside it and the frame size. Restores the stored selection, or the whole viewport for
    // a task never edited or one whose stored region does not fit this picture.
    void Shown(const core::TDVDItem& task, const EdgeRect& viewport, const EdgeRect& displayed,
               int frameWidth, int frameHeight);

    // A click on a preset button (toggles it, then applies the rule).
    void ClickPreset(int index);
    // The selection rectangle was moved or resized.
    void MoveSelection(const EdgeRectF& selection);
    // Reset: no effect, selection over the whole viewport, unchanged.
    void Reset();

    // OK (and a confirmed cancel): the effect values, scale factors, region and selection.
    void Store(core::TDVDItem& task) const;

    const conversion::effects::TEffectState& State() const { return m_state; }
    const std::array<bool, kPresetCount>& Buttons() const { return m_down; }
    const EdgeRectF& Selection() const { return m_selection; }
    conversion::effects::TEffectRegion Region() const;
    ViewScale Scale() const { return m_scale; }
    bool Changed() const { return m_changed; }
    bool ResetEnabled() const { return m_changed; }

    // The buttons a set of values shows down.
    static std::array<bool, kPresetCount> ButtonsFor(const conversion::effects::TEffectState& s);
    static void ClearEffects(conversion::effects::TEffectState& s);

private:
    conversion::effects::TEffectState m_state;
    std::array<bool, kPresetCount> m_down{};
    EdgeRect m_viewport;
    EdgeRect m_displayed;
    ViewScale m_scale;
    EdgeRectF m_selection;
    bool m_changed = false;
};

} // namespace quavix::editing
