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
constexpr int kBannerBitmap = 1100;  // 64 x 64, 24 bits per pixel: the picture at 100 %
constexpr int kIconGroup = 1101;     // the window's and the program file's icon

// The banner picture is drawn for several sizes, each a 24-bit bitmap of its
// own, so that it stays sharp as the screen's resolution grows.
struct BannerArtwork {
    int bitmapId;
    int sizePixels;  // square
};
constexpr BannerArtwork kBannerArtworks[] = {{kBannerBitmap, 64}, {1102, 80}, {1103, 96}, {1104, 128}};

// The title's font: its character height in points at the screen's resolution.
struct FontFace {
    const wchar_t* face;
    int points;
    int weight;
};
constexpr FontFace kTitleFont{L"Arial Black", 10, 700};

// The screen's resolution at which a pixel is a pixel (100 %).
constexpr int kStandardDpi = 96;

// The band painted behind the title, at 96 dots per inch: white, as wide as
// the dialog (in dialog units) and 65 pixels high, with the 64-pixel picture
// at (1, 1). At other resolutions the pixel values grow with it.
struct BannerBand {
    int widthDialogUnits;
    int heightPixels;
    int pictureX;
    int pictureY;
    int pictureSize;
};
constexpr BannerBand kBannerBand{215, 65, 1, 1, 64};

// The band and picture at one resolution, in pixels (the width still in
// dialog units, which grow with the dialog), and the artwork to draw the
// picture from: drawn unscaled when its size is the picture's, else scaled
// smoothly to it.
struct BannerLayout {
    int widthDialogUnits;
    int heightPixels;
    int pictureX;
    int pictureY;
    int pictureSize;
    BannerArtwork artwork;
    // Whether the band is painted white; with a high-contrast theme it is
    // the window's own background, of the theme's colours.
    bool whiteBand = true;
};

// The layout at `dpi` dots per inch (one that is not positive counts as 96):
// every pixel value of the band times dpi / 96, rounded, the band reaching at
// least to the picture's bottom edge; the artwork of the picture's size, else
// the smallest larger one, else (beyond the largest drawing) the largest.
BannerLayout bannerLayout(int dpi);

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

// The colours of the rows' statuses.
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// A row's colours by its status: they tell the user how its choice came
// about. None: the default colours (an unchanged row).
std::optional<StaticColours> statusColours(RowStatus status);

// The title and subtitle sit on the white band; the frames of the rows and
// the Profile label show their row's status. With a high-contrast theme
// every one of them keeps the theme's colours: the captions say the status
// in words ("found", "not found", "randomized") whatever the colours.
ColourDecision staticColours(const AppState& state, int controlId, bool highContrast = false);

// The pointer's shapes the title's class cursor switches between.
enum class PointerShape { Hand, Arrow };

}  // namespace swaplin
