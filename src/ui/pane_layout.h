// Where the preview pane sits in the window, and how wide the window grows
// for it. Everything is in dialog units, so that the pane scales with the
// display as the rest of the window does; the pixels follow from the
// dialog's base units the way the window system maps a dialog rectangle.
#pragma once

namespace swaplin {

struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool operator==(const DialogRect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// The window's client area without the pane (template 1000).
constexpr int kWindowWidthDialogUnits = 215;
constexpr int kWindowHeightDialogUnits = 258;

// The column right of the rows holds the pane and, under it, the looks.
// The pane: from the Emoticons frame's top (50) to the Interface frame's
// bottom (179). 140 units are about 210 pixels at 96 DPI with the usual
// 6-pixel base width.
constexpr DialogRect kPreviewPaneRect{210, 50, 140, 129};
// The frames the pane runs beside: its top is the first's, its bottom the
// last's, in pixels as well as in dialog units.
constexpr DialogRect kEmoticonsFrameRect{10, 50, 195, 30};
constexpr DialogRect kInterfaceFrameRect{10, 149, 195, 30};
constexpr DialogRect kSkinFrameRect{10, 182, 195, 49};
// The looks: a frame beside the Skin frame, as high, with the list and the
// two buttons placed in it as the Skin row's list and buttons are in theirs.
constexpr DialogRect kLookFrameRect{210, 182, 140, 49};
constexpr DialogRect kLookListRect{217, 193, 126, 100};  // the height with its drop-down open
constexpr DialogRect kLookSaveRect{217, 212, 40, 13};
constexpr DialogRect kLookDeleteRect{259, 212, 40, 13};
constexpr DialogRect kLookExportRect{301, 212, 42, 13};
// The margin right of the pane, as wide as the frames keep on their left.
constexpr int kPreviewPaneMargin = 10;

// The client width of the window in dialog units: the template's, or with
// the column (the pane and the looks), wide enough for it and its margin.
// Every window has the column; without the pane it holds the looks alone.
constexpr int windowWidthDialogUnits(bool column) {
    return column ? kPreviewPaneRect.right() + kPreviewPaneMargin : kWindowWidthDialogUnits;
}

// The dialog's base units in pixels, from its font at the display's resolution.
struct DialogBase {
    int x = 0;  // the average character width
    int y = 0;  // the character height
};

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PixelRect& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

// A dialog rectangle in pixels, as the dialog manager places a control of
// the template: its origin and its size each mapped on their own (x and
// width * base.x / 4, y and height * base.y / 8, rounded to the nearest
// pixel), so that the pane's edges fall where the frames' edges fall.
PixelRect toPixels(const DialogRect& rect, DialogBase base);

// The pane in pixels: across as kPreviewPaneRect maps, and from the
// Emoticons frame's top to the Interface frame's bottom as they are placed
// (a height mapped on its own could miss the frame's bottom by a pixel).
PixelRect panePixels(DialogBase base);

// The window's client area in pixels, with or without the column.
PixelRect windowClientPixels(bool column, DialogBase base);

}  // namespace swaplin
