// The drawing side of the main window: its pictures, the title font, the one
// colour brush, the banner band and the title's class cursor, painted as the
// dialog's logic decides.
#pragma once

#include <optional>

#include "platform/win32/windows_api.h"
#include "ui/view.h"
#include "ui/window_face.h"

namespace swaplin::window {

class WindowFace {
public:
    void loadBanner(HWND dialog, const BannerLayout& layout);
    void setWindowIcon(HWND dialog, int iconId);
    void setTitleFont(HWND dialog, int id, const FontFace& font);
    HBRUSH newColourBrush(Rgb colour);
    void release(DrawingObject object);
    bool setTitleCursor(HWND dialog, PointerShape shape);
    // WM_PAINT: the white band behind the title, with the banner picture.
    void paintBannerBand(HWND dialog) const;

private:
    HBITMAP banner_ = nullptr;
    BannerLayout layout_ = bannerLayout(kStandardDpi);
    HFONT titleFont_ = nullptr;
    HBRUSH colourBrush_ = nullptr;
    HWND title_ = nullptr;  // looked up once, when the pointer first comes by
};

// The window's resolution in dots per inch: the window's own where the system
// can tell it, else the screen's (the same for a program that, as its
// manifest says, follows the system's resolution).
int displayDpi(HWND window);

// WM_CTLCOLORSTATIC: draws the control's text with the colours given.
void useColours(HDC dc, const StaticColours& colours);

}  // namespace swaplin::window
