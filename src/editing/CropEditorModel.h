#pragma once
// The crop editor's state below its window (TForm_crop): the working flips, turn and crop
// flag, the selection and the crop rectangle it gives in source pixels, the changed flag,
// and storing into the task on OK or a confirmed cancel.
#include "core/TDVDItem.h"
#include "editing/EditorSelection.h"

namespace quavix::editing {

class CropEditorModel {
public:
    void Load(const core::TDVDItem& task);
    // The picture is shown: restores the stored selection, or the whole viewport for a task
    // never cropped.
    void Shown(const core::TDVDItem& task, const EdgeRect& viewport, const EdgeRect& displayed,
               int frameWidth, int frameHeight);

    void MoveSelection(const EdgeRectF& selection);
    void FlipHorizontal();
    void FlipVertical();
    // Turns accumulate without wrapping: 360 stays 360.
    void TurnLeft();
    void TurnRight();
    void Reset();

    void Store(core::TDVDItem& task) const;

    // The crop rectangle in source pixels.
    EdgeRect CropRect() const;
    bool hflip() const { return m_hflip; }
    bool vflip() const { return m_vflip; }
    int cw90() const { return m_cw90; }
    bool CropFlag() const { return m_crop; }
    const EdgeRectF& Selection() const { return m_selection; }
    ViewScale Scale() const { return m_scale; }
    bool Changed() const { return m_changed; }

private:
    void Edited() { m_changed = true; }

    bool m_hflip = false;
    bool m_vflip = false;
    int m_cw90 = 0;
    bool m_crop = false;
    EdgeRect m_viewport;
    EdgeRect m_displayed;
    ViewScale m_scale;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    EdgeRectF m_selection;
    bool m_changed = false;
};

} // namespace quavix::editing
