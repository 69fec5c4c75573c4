#pragma once
// The random source of the noise and old-film effects: seedable, so a test (or a second
// run with the same seed) sees the same grain and scratches.
#include <cstdint>
#include <random>

namespace quavix::conversion::effects {

class TFxRandom {
public:
    explicit TFxRandom(uint32_t seed = std::random_device{}()) : m_engine(seed) {}
    void Seed(uint32_t seed) { m_engine.seed(seed); }
    // Uniform in 0 .. range - 1; 0 for a range below 1.
    int Random(int range) {
        if (range < 1)
            return 0;
        return static_cast<int>((uint64_t(m_engine()) * uint64_t(range)) >> 32);
    }

private:
    std::mt19937 m_engine;
};

} // namespace quavix::conversion::effects
