#include "ui/window_face.h"

#include "ui/view.h"

namespace swaplin {
namespace {

struct StatusColours {
    RowStatus status;
    std::optional<StaticColours> colours;
};

constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// A row's colours tell the user how its choice came about.
const StatusColours kStatusColours[] = {
    {RowStatus::Unchanged, std::nullopt},
    {RowStatus::Requested, StaticColours{kGreen, kNavy}},
    {RowStatus::Missing, StaticColours{kRed, kWhite}},
    {RowStatus::Randomized, StaticColours{kBlue, kWhite}},
};

}  // namespace

ColourDecision staticColours(const AppState& state, int controlId) {
    if (controlId == control::kTitle || controlId == control::kSubtitle)
        return {true, StaticColours{kWhite, std::nullopt}};
    // The frames 3004 to 3008 and the Profile label 3009 are the rows' frame identifiers.
    for (PackKind kind : kAllPackKinds) {
        if (frameId(kind) != controlId) continue;
        for (const StatusColours& entry : kStatusColours)
            if (entry.status == state.status(kind)) return {true, entry.colours};
        return {true, std::nullopt};
    }
    return {false, std::nullopt};
}

}  // namespace swaplin
