/*
 * Builds and animates the scratches of the old-film effect. Replacement takes a new line's
 * constants from the shared TFxRandom, in a fixed order of draws, so a seeded source repeats the
 * same lines. Draw paints the line, then moves it and ages it, and sets isdead once its Life runs
 * out.
 */
#include "conversion/effects/TOLDLine.h"

#include <cmath>

namespace quavix::conversion::effects {

TOLDLine::TOLDLine(double _x, int _width, int _life, double _speed, TColor c)
    : Life(_life), X(_x), SPEED(_speed), color(c), width(_width) {}

std::unique_ptr<TOLDLine> TOLDLine::Replacement(int frameWidth, TFxRandom& random) {
    const double x = random.Random(frameWidth);
    const int lineWidth = random.Random(3) + 1;
    const int life = random.Random(90) + 10;
    const double speed = (random.Random(10) - 5) / 5.0;
    return std::make_unique<TOLDLine>(x, lineWidth, life, speed, TColor{0, 0, 0});
}

int TOLDLine::Draw(TFastBMP& _image) {
    // X is a double, so slow speeds add up across frames: at 0.2 pixels per frame the painted
    // column shifts by one pixel every five frames.
    const double column = std::nearbyint(X);
    // A column off either edge is not painted, but the line still moves and ages, so it can drift
    // back into view.
    if (column >= 0 && column < _image.Width) {
        for (int y = 0; y < _image.Height; ++y) {
            uint8_t* p = _image.Pixel(int(column), y);
            p[0] = color[0];
            p[1] = color[1];
            p[2] = color[2];
        }
    }
    X += SPEED;
    --Life;
    // A line made with Life n is drawn n times: with Life 1 it draws once, drops to 0 and dies.
    if (Life <= 0)
        isdead = true;
    return 0;
}

} // namespace quavix::conversion::effects
