/*
 * Converts between the view pixels of the editors' left view and frame pixels, and between
 * playback time and the knob's position on its track. Every rounding goes through RoundEven.
 * ScaleOf gives the factors that RegionFromSelection multiplies by after cutting the selection to
 * the displayed picture.
 */
#include "editing/EditorSelection.h"

#include <algorithm>
#include <cmath>

namespace quavix::editing {

int RoundEven(double v) {
    // nearbyint follows the current rounding mode, which by default rounds halves to even.
    return int(std::nearbyint(v));
}

ViewScale ScaleOf(int frameWidth, int frameHeight, const EdgeRect& displayed) {
    ViewScale s;
    // A zero or negative displayed size keeps the factor at 1 and avoids dividing by zero.
    if (displayed.Width() > 0)
        s.X = double(frameWidth) / displayed.Width();
    if (displayed.Height() > 0)
        s.Y = double(frameHeight) / displayed.Height();
    return s;
}

conversion::effects::TEffectRegion RegionFromSelection(const EdgeRectF& selection,
                                                       const EdgeRect& displayed,
                                                       const ViewScale& scale) {
    int l = RoundEven(selection.Left);
    int t = RoundEven(selection.Top);
    // Right and bottom are cut at the displayed edges first; left and top are cut only by the
    // clamps below.
    int r = std::min(RoundEven(selection.Right), displayed.Right);
    int b = std::min(RoundEven(selection.Bottom), displayed.Bottom);
    // Into the picture's own pixels: a selection dragged partly or wholly outside the
    // picture (over the bars or past the view) keeps only what lies on it, never inverted.
    const int w = std::max(0, displayed.Width()), h = std::max(0, displayed.Height());
    l = std::clamp(l - displayed.Left, 0, w);
    t = std::clamp(t - displayed.Top, 0, h);
    // Right is kept at or past left and bottom at or past top, so the region can be empty but
    // never inverted. Example: displayed (10,20)-(370,260) and selection (0,0,400,300) give
    // 0,0,360,240, which at scale 2 becomes 0,0,720,480.
    r = std::clamp(r - displayed.Left, l, w);
    b = std::clamp(b - displayed.Top, t, h);
    return {RoundEven(l * scale.X), RoundEven(t * scale.Y), RoundEven(r * scale.X),
            RoundEven(b * scale.Y)};
}

bool TooShortToEdit(int64_t durationUs) {
    return durationUs <= 0 || RoundEven(double(durationUs) / 1000000.0) == 0;
}

int KnobLeftForPosition(int64_t positionUs, int64_t durationUs) {
    if (durationUs <= 0)
        return kKnobStart;
    // Example: halfway through gives 847 / 2 = 423.5, which rounds to 424, so the left edge is
    // 443.
    const int left = RoundEven(double(positionUs) / (double(durationUs) / kKnobTrack)) + kKnobStart;
    return std::clamp(left, kKnobStart, kKnobEnd);
}

int KnobAfterDrag(int knobLeft, int cursorMove) {
    return std::clamp(knobLeft + cursorMove, kKnobStart, kKnobEnd);
}

int64_t SeekTargetForKnob(int knobLeft, int64_t durationUs) {
    const int bar = std::clamp(knobLeft, kKnobStart, kKnobEnd) - kKnobStart;
    // The inverse of KnobLeftForPosition: a left edge of 443 gives 424/847 of the duration.
    return int64_t(std::nearbyint(double(bar) * double(durationUs) / kKnobTrack));
}

bool SeekNeedsSettling(int64_t positionUs, int64_t targetUs, int64_t durationUs) {
    if (durationUs <= 0)
        return false;
    // Example: a 768 s source has 1 s steps. Positions of 10.4 s and 16.5 s round to 10 and 16,
    // which are 6 apart, so one more seek is needed.
    const double step = double(durationUs) / kSettleSteps;
    const double at = std::nearbyint(double(positionUs) / step);
    const double wanted = std::nearbyint(double(targetUs) / step);
    return std::abs(at - wanted) >= kSettleTolerance;
}

} // namespace quavix::editing
