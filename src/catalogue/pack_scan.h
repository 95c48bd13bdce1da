// Lists every installed pack into its row's list, then the profiles.
#pragma once

#include <optional>
#include <string>

#include "app/app_state.h"
#include "catalogue/category_list.h"
#include "platform/platform.h"

namespace swaplin {

// Lines of desc.txt are read with this buffer: at most 255 characters each.
constexpr std::size_t kDescLineBuffer = 256;

// Adds an entry, first removing one trailing backslash from its path.
void addPackEntry(CategoryList& list, std::wstring displayText, std::wstring path);

// Scans stixe\plugins, stixe\icons, stixe\interface and skins into the
// Emoticons, Sounds, Icons, Interface and Skin lists, then the profiles
// into the Profile list. Returns the active profile's display name.
std::optional<std::wstring> scanPacks(Platform& platform, const AppState& state, Catalogue& catalogue);

}  // namespace swaplin
