// The game's one source of randomness: a seeded generator, so that a headless run with
// the same seed and the same input repeats exactly.
#pragma once

#include <cstdint>

namespace br {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    // Uniform float in [a, b], both ends included.
    float Range(float a, float b);
    // Uniform integer in [a, b): the upper bound is excluded. Returns a when b <= a.
    int Range(int a, int b);

    uint32_t NextU32();

private:
    uint64_t state_[2]{};
};

// 2D gradient noise with values in about [0, 1] and mean 0.5.
float PerlinNoise(float x, float y);

}  // namespace br
