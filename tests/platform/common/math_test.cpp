#include "platform/common/math.h"

#include <gtest/gtest.h>

#include <limits>

namespace br {
namespace {

// Halves go to the even neighbour; a float beyond the int range sticks at the nearest end.
TEST(Rounding, NearestIntegerWithHalvesToEvenAndTheEndsHeld) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float in;
        int out;
    } cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-0.5f, 0},
        {-2.5f, -2},
        {1.4999f, 1},
        {-7.6f, -8},
        {2147483520.0f, 2147483520},
        {3e9f, kMax},
        {-3e9f, kMin},
        {2147483648.0f, kMax},
        {-2147483648.0f, kMin},
        {kInf, kMax},
        {-kInf, kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace br
