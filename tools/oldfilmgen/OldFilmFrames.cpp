/*
 * Draws the old-film overlay one luma plane at a time: grain fills every pixel, dust, hairs and
 * scratches draw over it, and the corner fade darkens the result last. One Lcg drives all
 * randomness and the scratch positions carry over between frames, so a seed gives the same frames
 * only when they are drawn in order.
 */
#include "OldFilmFrames.h"

#include <algorithm>
#include <cmath>

namespace oldfilmgen {

// Scratches start at 30% and 72% of the width, which is 48 and 115.2 for 160 pixels.
OldFilmFrames::OldFilmFrames(int width, int height, uint32_t seed)
    : m_width(width), m_height(height), m_random(seed), m_scratchX{width * 0.3, width * 0.72} {}

void OldFilmFrames::Next(std::vector<uint8_t>& luma) {
    luma.assign(size_t(m_width) * m_height, 0);
    // The light of the projector wavers from frame to frame.
    const int level = 222 + m_random.Below(22);
    Grain(luma, level);
    Dust(luma);
    Scratches(luma);
    Corners(luma);
    ++m_frame;
}

void OldFilmFrames::Grain(std::vector<uint8_t>& luma, int level) {
    // Each pixel gets the frame's level plus -8..+8, so level 230 gives values from 222 to 238.
    for (uint8_t& v : luma)
        v = uint8_t(std::clamp(level + m_random.Below(17) - 8, 0, 255));
}

void OldFilmFrames::Dust(std::vector<uint8_t>& luma) {
    // Draws 2 to 8 specks of radius 1 or 2 with shade 40..129; the parts of a speck outside the
    // frame are skipped.
    const int specks = 2 + m_random.Below(7);
    for (int i = 0; i < specks; ++i) {
        const int cx = m_random.Below(m_width), cy = m_random.Below(m_height);
        const int r = 1 + m_random.Below(2);
        const int shade = 40 + m_random.Below(90);
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (x >= 0 && y >= 0 && x < m_width && y < m_height &&
                    (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    luma[size_t(y) * m_width + x] = uint8_t(shade);
    }
    // Now and then a hair: a short dark curve.
    if (m_random.Below(6) == 0) {
        double x = m_random.Below(m_width), y = m_random.Below(m_height);
        // The hair turns by -0.125..0.1225 radians at each unit step.
        const double bend = (m_random.Below(100) - 50) / 400.0;
        double angle = m_random.Below(628) / 100.0;
        for (int step = 0; step < 18; ++step, angle += bend) {
            x += std::cos(angle);
            y += std::sin(angle);
            if (x >= 0 && y >= 0 && x < m_width && y < m_height)
                luma[size_t(y) * m_width + size_t(x)] = 70;
        }
    }
}

void OldFilmFrames::Scratches(std::vector<uint8_t>& luma) {
    for (double& sx : m_scratchX) {
        // Drifts -1..+1 pixel in half-pixel steps; if it leaves the frame it restarts at a random
        // column.
        sx += (m_random.Below(5) - 2) * 0.5;
        if (sx < 0 || sx >= m_width)
            sx = m_random.Below(m_width);
        if (m_random.Below(4) == 0)
            continue; // the scratch flickers out for a frame
        const int x = int(sx);
        for (int y = 0; y < m_height; ++y)
            luma[size_t(y) * m_width + x] = uint8_t(150 + m_random.Below(40));
    }
}

void OldFilmFrames::Corners(std::vector<uint8_t>& luma) {
    const double cx = (m_width - 1) / 2.0, cy = (m_height - 1) / 2.0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            // The fade is 1 while dx²+dy² ≤ 0.6, 0.912 at the middle of an edge (sum 1) and 0.692
            // in a corner (sum 2).
            const double dx = (x - cx) / cx, dy = (y - cy) / cy;
            const double fade =
                std::clamp(1.0 - 0.22 * std::max(0.0, dx * dx + dy * dy - 0.6), 0.6, 1.0);
            uint8_t& v = luma[size_t(y) * m_width + x];
            v = uint8_t(v * fade);
        }
}

} // namespace oldfilmgen
