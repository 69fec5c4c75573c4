#pragma once
// One scratch of the old-film effect: a vertical line of one colour that drifts sideways by
// a fixed speed each frame and dies after a number of frames.
#include "conversion/effects/TFastBMP.h"
#include "conversion/effects/TFxRandom.h"

#include <array>
#include <memory>

namespace quavix::conversion::effects {

class TOLDLine {
public:
    using TColor = std::array<uint8_t, 3>; // blue, green, red

    TOLDLine(double _x, int _width, int _life, double _speed, TColor c);
    // A line with the constants a dead line's replacement gets, for a frame `frameWidth`
    // pixels wide: anywhere across it, 1 to 3 wide, 10 to 99 frames, -1.0 to 0.8 pixels
    // per frame in steps of 0.2, black.
    static std::unique_ptr<TOLDLine> Replacement(int frameWidth, TFxRandom& random);

    // Draws the line over the whole height of _image at column Round(X), then moves and ages
    // it; answers 0.
    int Draw(TFastBMP& _image);

    bool isdead = false;
    int Life = 0;
    double X = 0;
    double SPEED = 0;
    TColor color{};
    int width = 1; // kept, not drawn: the line is one pixel wide
    int DCT = 0;
};

} // namespace quavix::conversion::effects
