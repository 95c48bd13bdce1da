#include "ui/window_face.h"

#include <algorithm>

#include "app/scaling.h"
#include "ui/controls.h"

namespace swaplin {
namespace {

struct StatusColours {
    RowStatus status;
    std::optional<StaticColours> colours;
};

const StatusColours kStatusColours[] = {
    {RowStatus::Unchanged, std::nullopt},
    {RowStatus::Requested, StaticColours{kGreen, kNavy}},
    {RowStatus::Missing, StaticColours{kRed, kWhite}},
    {RowStatus::Randomized, StaticColours{kBlue, kWhite}},
};

// A length at 96 dots per inch, at `dpi`, to the nearest pixel.
int scaled(int pixels, int dpi) { return mulDiv(pixels, dpi, kStandardDpi); }

BannerArtwork artworkFor(int pictureSize) {
    const BannerArtwork* best = nullptr;
    for (const BannerArtwork& artwork : kBannerArtworks)
        if (artwork.sizePixels >= pictureSize && (!best || artwork.sizePixels < best->sizePixels)) best = &artwork;
    if (best) return *best;
    best = &kBannerArtworks[0];
    for (const BannerArtwork& artwork : kBannerArtworks)
        if (artwork.sizePixels > best->sizePixels) best = &artwork;
    return *best;
}

}  // namespace

std::optional<StaticColours> statusColours(RowStatus status) {
    for (const StatusColours& entry : kStatusColours)
        if (entry.status == status) return entry.colours;
    return std::nullopt;
}

BannerLayout bannerLayout(int dpi) {
    if (dpi <= 0) dpi = kStandardDpi;
    const int pictureY = scaled(kBannerBand.pictureY, dpi);
    const int pictureSize = scaled(kBannerBand.pictureSize, dpi);
    // Rounded each on its own, the picture's place and size can add up to a
    // row more than the band's height; the band then takes that row as well.
    const int height = std::max(scaled(kBannerBand.heightPixels, dpi), pictureY + pictureSize);
    return {kBannerBand.widthDialogUnits, height, scaled(kBannerBand.pictureX, dpi), pictureY, pictureSize,
            artworkFor(pictureSize)};
}

ColourDecision staticColours(const AppState& state, int controlId, bool highContrast) {
    if (controlId == control::kTitle || controlId == control::kSubtitle)
        return {true, highContrast ? std::nullopt : std::optional<StaticColours>(StaticColours{kWhite, std::nullopt})};
    // The frames 3004 to 3008 and the Profile label 3009 are the rows' frame identifiers.
    for (PackKind kind : kAllPackKinds)
        if (frameId(kind) == controlId) return {true, highContrast ? std::nullopt : statusColours(state.status(kind))};
    return {false, std::nullopt};
}

}  // namespace swaplin
