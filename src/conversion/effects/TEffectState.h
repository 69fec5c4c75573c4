#pragma once
// The processing variables of the frame processor: the effect values of the task being
// drawn, copied in for every frame, and the region they apply to.
namespace quavix::conversion::effects {

// Left, top, right, bottom in frame pixels; left = right or top = bottom means the whole frame.
struct TEffectRegion {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

struct TEffectState {
    int light = 0;
    int Contrast = 0;
    int Saturation = 0;
    bool pen = false;
    int MSC = 0;
    int BLUR = 0;
    int RH = 0;
    int FD = 0;
    int NOISE = 0;
    int OLD = 0;
    int RED = 0;
    int GREEN = 0;
    int BLUE = 0;
    bool vflip = false;
    bool hflip = false;
    int cw90 = 0;
    bool Crop = false;
    TEffectRegion Region;
    // Whether the region last drawn differed from the whole frame.
    bool PartRegion = false;
};

} // namespace quavix::conversion::effects
