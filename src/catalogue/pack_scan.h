// Lists every installed pack into its row's list, then the profiles.
#pragma once

#include <optional>
#include <string>

#include "app/app_state.h"
#include "catalogue/category_list.h"
#include "platform/platform.h"

namespace swaplin {

// Adds an entry, first removing one trailing backslash from its path.
void addPackEntry(CategoryList& list, std::wstring displayText, std::wstring path);

// Told of each pack folder or archive before the scan looks at it, by a scan
// that runs while the window waits: false stops the scan there.
class ScanProgress {
public:
    virtual ~ScanProgress() = default;
    virtual bool nextPack() = 0;
};

// Scans the pack folders (catalogue/pack_rules.h) into the Emoticons,
// Sounds, Icons, Interface and Skin lists, then the profiles into the
// Profile list. Returns the active profile's display name. A stopped scan
// returns at once, without the profiles.
std::optional<std::wstring> scanPacks(Platform& platform, const AppState& state, Catalogue& catalogue,
                                      ScanProgress* progress = nullptr);

}  // namespace swaplin
