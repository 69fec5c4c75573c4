#pragma once
// The pictures of the old-film overlay: light grey film with grain, flicker, dust, hairs,
// scratches and darker corners. Multiplied onto a frame they age it and keep it visible.
#include <cstdint>
#include <vector>

namespace oldfilmgen {

// A plain linear congruential source, so every build writes the same clip.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : m_state(seed) {}
    uint32_t Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    int Below(int n) { return int(Next() % uint32_t(n)); }

private:
    uint32_t m_state;
};

// Luma planes of width x height, one per frame, drawn in order.
class OldFilmFrames {
public:
    OldFilmFrames(int width, int height, uint32_t seed);
    // Draws the next frame into `luma` (width * height bytes, rows top first).
    void Next(std::vector<uint8_t>& luma);

private:
    void Grain(std::vector<uint8_t>& luma, int level);
    void Dust(std::vector<uint8_t>& luma);
    void Scratches(std::vector<uint8_t>& luma);
    void Corners(std::vector<uint8_t>& luma);

    int m_width;
    int m_height;
    Lcg m_random;
    double m_scratchX[2];
    int m_frame = 0;
};

} // namespace oldfilmgen
