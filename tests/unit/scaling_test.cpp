// The scaling of the window's lengths: the system's MulDiv rule.
#include <gtest/gtest.h>

#include <climits>

#include "app/scaling.h"

namespace swaplin::testing {
namespace {

TEST(MulDiv, RoundsToTheNearestAndHalvesAwayFromZero) {
    struct Case {
        int value, numerator, denominator, expected;
    } cases[] = {
        {7, 6, 4, 11},    // 10.5: up
        {-7, 6, 4, -11},  // -10.5: down, away from zero, not towards it (-10)
        {7, -6, 4, -11},
        {7, 6, -4, -11},  // a negative denominator turns the sign only
        {-7, 6, -4, 11},
        {13, 1, 8, 2},    // 1.625
        {10, 1, 8, 1},    // 1.25
        {-10, 1, 8, -1},
        {1, 1, 3, 0},     // an odd denominator has no half
        {2, 1, 3, 1},
        {65, 120, 96, 81},  // a 96-dpi length at 125 %: 81.25
        {65, 144, 96, 98},  // at 150 %: 97.5
        {0, 5, 7, 0},
        // The product may pass 32 bits on the way.
        {100000, 100000, 100000, 100000},
        // Windows' answer where there is none: -1.
        {5, 5, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, 2, 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mulDiv(c.value, c.numerator, c.denominator), c.expected)
            << c.value << " * " << c.numerator << " / " << c.denominator;
}

}  // namespace
}  // namespace swaplin::testing
