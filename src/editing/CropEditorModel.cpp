/*
 * Keeps the crop editor's working copy of a task's flips, turn and crop flag between Load and
 * Store. Shown must follow Load once the picture's geometry is known. CropRect and Store convert
 * the view-pixel selection through the displayed rectangle and the scale that Shown records. Each
 * edit sets the changed flag, and Reset clears it.
 */
#include "editing/CropEditorModel.h"

namespace quavix::editing {

void CropEditorModel::Load(const core::TDVDItem& t) {
    m_hflip = t.hflip;
    m_vflip = t.vflip;
    m_cw90 = t.cw90;
    m_crop = t.Crop;
    // The selection is not touched here; Shown sets it.
    m_changed = false;
}

void CropEditorModel::Shown(const core::TDVDItem& t, const EdgeRect& viewport,
                            const EdgeRect& displayed, int frameWidth, int frameHeight) {
    m_viewport = viewport;
    m_displayed = displayed;
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
    m_scale = ScaleOf(frameWidth, frameHeight, displayed);
    // The test is made on the stored frame rectangle, but the values restored are the stored
    // view-pixel selection.
    if (t.cx1 != t.cx2 && t.cy1 != t.cy2)
        m_selection = {double(t.csx1), double(t.csy1), double(t.csx2), double(t.csy2)};
    else
        m_selection = {double(viewport.Left), double(viewport.Top), double(viewport.Right),
                       double(viewport.Bottom)};
}

void CropEditorModel::MoveSelection(const EdgeRectF& selection) {
    m_selection = selection;
    m_crop = true;
    Edited();
}

void CropEditorModel::FlipHorizontal() {
    m_hflip = !m_hflip;
    Edited();
}

void CropEditorModel::FlipVertical() {
    m_vflip = !m_vflip;
    Edited();
}

void CropEditorModel::TurnLeft() {
    m_cw90 -= 90;
    Edited();
}

void CropEditorModel::TurnRight() {
    m_cw90 += 90;
    Edited();
}

void CropEditorModel::Reset() {
    m_cw90 = 0;
    m_hflip = false;
    m_vflip = false;
    // The crop flag is left as it is.
    m_selection = {double(m_viewport.Left), double(m_viewport.Top), double(m_viewport.Right),
                   double(m_viewport.Bottom)};
    m_changed = false;
}

EdgeRect CropEditorModel::CropRect() const {
    const auto r = RegionFromSelection(m_selection, m_displayed, m_scale);
    return {r.Left, r.Top, r.Right, r.Bottom};
}

void CropEditorModel::Store(core::TDVDItem& t) const {
    const EdgeRect r = CropRect();
    t.hflip = m_hflip;
    t.vflip = m_vflip;
    t.cw90 = m_cw90;
    // Decided by size: a selection moved and moved back to the whole picture cuts nothing.
    t.Crop = !(m_frameWidth == r.Width() && m_frameHeight == r.Height());
    t.csx = m_scale.X;
    t.csy = m_scale.Y;
    t.cx1 = t.left = r.Left;
    t.cy1 = t.top = r.Top;
    t.cx2 = t.right = r.Right;
    t.cy2 = t.bottom = r.Bottom;
    // The selection is kept in view pixels, rounded half to even, for Shown to restore.
    t.csx1 = RoundEven(m_selection.Left);
    t.csy1 = RoundEven(m_selection.Top);
    t.csx2 = RoundEven(m_selection.Right);
    t.csy2 = RoundEven(m_selection.Bottom);
}

} // namespace quavix::editing
