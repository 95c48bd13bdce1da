#include "ui/pane_layout.h"

#include "app/scaling.h"

namespace swaplin {

PixelRect toPixels(const DialogRect& rect, DialogBase base) {
    const int left = mulDiv(rect.x, base.x, 4);
    const int top = mulDiv(rect.y, base.y, 8);
    return {left, top, left + mulDiv(rect.width, base.x, 4), top + mulDiv(rect.height, base.y, 8)};
}

PixelRect panePixels(DialogBase base) {
    PixelRect pane = toPixels(kPreviewPaneRect, base);
    pane.top = toPixels(kEmoticonsFrameRect, base).top;
    pane.bottom = toPixels(kInterfaceFrameRect, base).bottom;
    return pane;
}

PixelRect windowClientPixels(bool column, DialogBase base) {
    return toPixels({0, 0, windowWidthDialogUnits(column), kWindowHeightDialogUnits}, base);
}

}  // namespace swaplin
