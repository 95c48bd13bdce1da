#include "ui/pane_layout.h"

#include <cstdint>

namespace swaplin {
namespace {

// value * numerator / denominator, rounded half away from zero.
int scaled(int value, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

PixelRect toPixels(const DialogRect& rect, DialogBase base) {
    return {scaled(rect.x, base.x, 4), scaled(rect.y, base.y, 8), scaled(rect.right(), base.x, 4),
            scaled(rect.bottom(), base.y, 8)};
}

PixelRect windowClientPixels(bool previews, DialogBase base) {
    return toPixels({0, 0, windowWidthDialogUnits(previews), kWindowHeightDialogUnits}, base);
}

}  // namespace swaplin
