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
    const int left = scaled(rect.x, base.x, 4);
    const int top = scaled(rect.y, base.y, 8);
    return {left, top, left + scaled(rect.width, base.x, 4), top + scaled(rect.height, base.y, 8)};
}

PixelRect panePixels(DialogBase base) {
    PixelRect pane = toPixels(kPreviewPaneRect, base);
    pane.top = toPixels(kEmoticonsFrameRect, base).top;
    pane.bottom = toPixels(kSkinFrameRect, base).bottom;
    return pane;
}

PixelRect windowClientPixels(bool previews, DialogBase base) {
    return toPixels({0, 0, windowWidthDialogUnits(previews), kWindowHeightDialogUnits}, base);
}

}  // namespace swaplin
