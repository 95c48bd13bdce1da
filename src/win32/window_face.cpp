#include "win32/window_face.h"

namespace swaplin::window {
namespace {

COLORREF colourRef(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

HINSTANCE instanceOf(HWND dialog) {
    return reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
}

}  // namespace

void WindowFace::loadBanner(HWND dialog, int bitmapId) {
    release(DrawingObject::Banner);
    banner_ = static_cast<HBITMAP>(
        ::LoadImageW(instanceOf(dialog), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

void WindowFace::setWindowIcon(HWND dialog, int iconId) {
    HICON icon = ::LoadIconW(instanceOf(dialog), MAKEINTRESOURCEW(iconId));
    ::SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

void WindowFace::setTitleFont(HWND dialog, int id, const FontFace& font) {
    HDC dc = ::GetDC(dialog);
    const int height = -::MulDiv(font.points, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(dialog, dc);
    HFONT previous = titleFont_;
    titleFont_ = ::CreateFontW(height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, font.face);
    ::SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_), TRUE);
    if (previous) ::DeleteObject(previous);  // no longer any control's font
}

HBRUSH WindowFace::newColourBrush(Rgb colour) {
    colourBrush_ = ::CreateSolidBrush(colourRef(colour));
    return colourBrush_;
}

void WindowFace::release(DrawingObject object) {
    auto releaseOne = [](auto& handle) {
        if (handle) ::DeleteObject(handle);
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
    if (!cursor) return false;
    ::SetClassLongPtrW(title_, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    return true;
}

void WindowFace::paintBannerBand(HWND dialog) const {
    RECT update{};
    ::GetUpdateRect(dialog, &update, FALSE);
    if (update.right == 0 && update.bottom == 0) return;

    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(dialog, &paint);
    RECT band{0, 0, kBannerBand.widthDialogUnits, 0};
    ::MapDialogRect(dialog, &band);
    band.bottom = kBannerBand.heightPixels;  // pixels, whatever the resolution
    HBRUSH white = ::CreateSolidBrush(colourRef(kWhite));
    ::FillRect(dc, &band, white);
    ::DeleteObject(white);

    if (banner_) {
        BITMAP size{};
        ::GetObjectW(banner_, sizeof size, &size);
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ previous = ::SelectObject(memory, banner_);
        ::BitBlt(dc, kBannerBand.pictureX, kBannerBand.pictureY, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, previous);
        ::DeleteDC(memory);
    }
    ::EndPaint(dialog, &paint);
}

void useColours(HDC dc, const StaticColours& colours) {
    ::SetBkColor(dc, colourRef(colours.background));
    if (colours.text) ::SetTextColor(dc, colourRef(*colours.text));
}

}  // namespace swaplin::window
