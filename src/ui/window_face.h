// How the window looks: its pictures, the title font, the white banner band,
// the colours of the title area and of the rows by their status, and the
// pointer over the title link. The Win32 dialog only paints what this says.
#pragma once

#include <cstdint>
#include <optional>

#include "app/app_state.h"

namespace swaplin {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }
    friend bool operator!=(Rgb a, Rgb b) { return !(a == b); }
};

constexpr Rgb kWhite{255, 255, 255};

// Resources of the program file.
constexpr int kBannerBitmap = 1100;  // 64 x 64, 24 bits per pixel
constexpr int kIconGroup = 1101;     // the window's and the program file's icon

// The title's font: its character height in points at the screen's resolution.
struct FontFace {
    const wchar_t* face;
    int points;
    int weight;
};
constexpr FontFace kTitleFont{L"Arial Black", 10, 700};

// The band painted behind the title: white, as wide as the dialog (in dialog
// units) but a fixed number of pixels high, so that the banner picture always
// fits whatever the screen's resolution; the picture is copied unscaled.
struct BannerBand {
    int widthDialogUnits;
    int heightPixels;
    int pictureX;
    int pictureY;
};
constexpr BannerBand kBannerBand{215, 65, 1, 1};

// What a static text or group box is drawn with when the program colours it.
struct StaticColours {
    Rgb background;           // also the colour of the brush that fills it
    std::optional<Rgb> text;  // none: the default text colour
};

// The answer to a colour request from a static control.
struct ColourDecision {
    // Whether the control is one the program colours at all; for those the
    // current colour brush is released before anything else happens.
    bool coloured;
    // The colours to use; none: the default colours (and no brush).
    std::optional<StaticColours> colours;
};

// The title and subtitle sit on the white band; the frames of the rows and
// the Profile label show their row's status.
ColourDecision staticColours(const AppState& state, int controlId);

// The pointer's shapes the title's class cursor switches between.
enum class PointerShape { Hand, Arrow };

}  // namespace swaplin
