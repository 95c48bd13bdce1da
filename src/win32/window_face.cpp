/*
 * Holds the drawing objects the dialog's logic asks for and paints the banner band with them.
 * loadBanner keeps the layout beside the picture, and paintBannerBand reads both, so a new layout
 * shows only at a paint after the load. The banner, title font and colour brush are owned here and
 * last until release or a replacement deletes them; the icon and cursor are shared system handles
 * and are not deleted.
 */
#include "win32/window_face.h"

namespace swaplin::window {
namespace {

COLORREF colourRef(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

HINSTANCE instanceOf(HWND dialog) {
    return reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
}

}  // namespace

int displayDpi(HWND window) {
    // GetDpiForWindow came with Windows 10 (1607); older systems have only the screen's.
    using DpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up at run time and only once, so the program still starts on a system whose
    // user32.dll lacks the function.
    static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (dpiForWindow) {
        const UINT dpi = dpiForWindow(window);
        // Zero means the window was not valid; the screen's resolution is used then.
        if (dpi > 0) return static_cast<int>(dpi);
    }
    HDC dc = ::GetDC(window);
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(window, dc);
    return dpi;
}

void WindowFace::loadBanner(HWND dialog, const BannerLayout& layout) {
    // The old picture goes first, so loading again for another layout leaks nothing. If the load
    // fails, banner_ is null and the band is painted without a picture.
    release(DrawingObject::Banner);
    layout_ = layout;
    banner_ = static_cast<HBITMAP>(::LoadImageW(instanceOf(dialog), MAKEINTRESOURCEW(layout.artwork.bitmapId),
                                                IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

void WindowFace::setWindowIcon(HWND dialog, int iconId) {
    HICON icon = ::LoadIconW(instanceOf(dialog), MAKEINTRESOURCEW(iconId));
    ::SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

void WindowFace::setTitleFont(HWND dialog, int id, const FontFace& font) {
    HDC dc = ::GetDC(dialog);
    // A negative height asks for the character height without internal leading: 12 points at 96
    // dots per inch give 12 * 96 / 72 = 16, passed as -16.
    const int height = -::MulDiv(font.points, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(dialog, dc);
    HFONT previous = titleFont_;
    titleFont_ = ::CreateFontW(height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, font.face);
    ::SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_), TRUE);
    if (previous) ::DeleteObject(previous);  // no longer any control's font
}

// The handle is replaced without being deleted, so an earlier brush is released before this call.
HBRUSH WindowFace::newColourBrush(Rgb colour) {
    colourBrush_ = ::CreateSolidBrush(colourRef(colour));
    return colourBrush_;
}

void WindowFace::release(DrawingObject object) {
    auto releaseOne = [](auto& handle) {
        if (handle) ::DeleteObject(handle);
        // Cleared so that a second release does nothing.
        handle = nullptr;
    };
    switch (object) {
        case DrawingObject::ColourBrush: return releaseOne(colourBrush_);
        case DrawingObject::TitleFont: return releaseOne(titleFont_);
        case DrawingObject::Banner: return releaseOne(banner_);
    }
}

bool WindowFace::setTitleCursor(HWND dialog, PointerShape shape) {
    HCURSOR cursor = ::LoadCursorW(nullptr, shape == PointerShape::Hand ? IDC_HAND : IDC_ARROW);
    if (!title_) title_ = ::GetDlgItem(dialog, control::kTitle);
    // The class keeps its present cursor when the load fails.
    if (!cursor) return false;
    ::SetClassLongPtrW(title_, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    return true;
}

void WindowFace::paintBannerBand(HWND dialog) const {
    RECT update{};
    ::GetUpdateRect(dialog, &update, FALSE);
    // An empty update rectangle means nothing is to be painted, and BeginPaint is not called.
    if (update.right == 0 && update.bottom == 0) return;

    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(dialog, &paint);
    RECT band{0, 0, layout_.widthDialogUnits, 0};
    ::MapDialogRect(dialog, &band);
    // Set after the mapping because it is in pixels already; MapDialogRect would have scaled it as
    // dialog units.
    band.bottom = layout_.heightPixels;
    // Without the white band (a high-contrast theme), the window's own
    // background, of the theme's colour, stays behind the picture.
    if (layout_.whiteBand) {
        HBRUSH white = ::CreateSolidBrush(colourRef(kWhite));
        ::FillRect(dc, &band, white);
        ::DeleteObject(white);
    }

    if (banner_) {
        BITMAP size{};
        ::GetObjectW(banner_, sizeof size, &size);
        HDC memory = ::CreateCompatibleDC(dc);
        // Kept to be selected back before the memory context is deleted, which leaves banner_ free
        // for release to delete.
        HGDIOBJ previous = ::SelectObject(memory, banner_);
        if (size.bmWidth == layout_.pictureSize && size.bmHeight == layout_.pictureSize) {
            ::BitBlt(dc, layout_.pictureX, layout_.pictureY, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
        } else {
            // A resolution with no drawing of its own: the nearest larger
            // drawing (past the largest, the largest), scaled smoothly.
            const int previousMode = ::SetStretchBltMode(dc, HALFTONE);
            // HALFTONE stretching needs the brush origin set after the mode, or the brush pattern
            // is misaligned.
            POINT previousOrigin{};
            ::SetBrushOrgEx(dc, 0, 0, &previousOrigin);
            ::StretchBlt(dc, layout_.pictureX, layout_.pictureY, layout_.pictureSize, layout_.pictureSize, memory, 0,
                         0, size.bmWidth, size.bmHeight, SRCCOPY);
            ::SetBrushOrgEx(dc, previousOrigin.x, previousOrigin.y, nullptr);
            ::SetStretchBltMode(dc, previousMode);
        }
        ::SelectObject(memory, previous);
        ::DeleteDC(memory);
    }
    ::EndPaint(dialog, &paint);
}

void useColours(HDC dc, const StaticColours& colours) {
    ::SetBkColor(dc, colourRef(colours.background));
    // Without a text colour, the context keeps the one it came with.
    if (colours.text) ::SetTextColor(dc, colourRef(*colours.text));
}

}  // namespace swaplin::window
