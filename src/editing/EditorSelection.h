#pragma once
// What the effects and crop editors share: the selection rectangle over the left view, the
// displayed-bitmap rectangle, the region in frame pixels taken from them, the short-source
// rule and the position knob of the 847-pixel track.
#include "conversion/effects/TEffectState.h"

#include <cstdint>

namespace quavix::editing {

// A rectangle by its edges; the selection is kept in view pixels as floats.
struct EdgeRectF {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

struct EdgeRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// Rounds half to even, as every rounding of the editors does.
int RoundEven(double v);

// Frame pixels per view pixel: frame size over the displayed size (1 when nothing is shown).
struct ViewScale {
    double X = 1;
    double Y = 1;
};
ViewScale ScaleOf(int frameWidth, int frameHeight, const EdgeRect& displayed);

// The selection cut to the displayed picture and turned into frame pixels.
conversion::effects::TEffectRegion RegionFromSelection(const EdgeRectF& selection,
                                                       const EdgeRect& displayed,
                                                       const ViewScale& scale);

// Whether a source is too short to edit: its duration in whole seconds, rounded half to
// even, is 0 (0.5 s is too short, 0.6 s is not).
bool TooShortToEdit(int64_t durationUs);

// The position track: the knob's left edge runs from 19 to 866 over the duration.
constexpr int kKnobStart = 19;
constexpr int kKnobEnd = 866;
constexpr int kKnobTrack = kKnobEnd - kKnobStart;

int KnobLeftForPosition(int64_t positionUs, int64_t durationUs);
int KnobAfterDrag(int knobLeft, int cursorMove);
int64_t SeekTargetForKnob(int knobLeft, int64_t durationUs);

// The seek settling tick (Timer_SEEK): the decoder's position and the target, each scaled to
// 768 steps of the duration, 6 or more steps apart need one more seek.
constexpr int kSettleSteps = 768;
constexpr int kSettleTolerance = 6;
bool SeekNeedsSettling(int64_t positionUs, int64_t targetUs, int64_t durationUs);

} // namespace quavix::editing
