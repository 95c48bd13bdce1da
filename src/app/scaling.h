// The one rule by which the window's lengths are scaled: dialog units to
// pixels, and lengths drawn for 96 dots per inch to the display's.
#pragma once

#include <cstdint>

namespace swaplin {

// value * numerator / denominator with a 64-bit product, rounded to the
// nearest integer and half away from zero: the rule of the system's MulDiv,
// which the dialog manager's MapDialogRect and the font and icon sizes of
// the window follow, so that what the program places itself lines up with
// what the system placed. As MulDiv does, a denominator of 0 or a result
// beyond 32 bits gives -1.
constexpr int mulDiv(int value, int numerator, int denominator) {
    if (denominator == 0) return -1;
    std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    std::int64_t divisor = denominator;
    if (divisor < 0) product = -product, divisor = -divisor;
    const std::int64_t half = divisor / 2;
    const std::int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (result > INT32_MAX || result < -INT32_MAX) return -1;
    return static_cast<int>(result);
}

}  // namespace swaplin
