// The client's user profiles, from its profiles.ini.
#pragma once

#include <optional>
#include <string>

#include "app/app_state.h"
#include "catalogue/category_list.h"
#include "platform/platform.h"

namespace swaplin {

// Adds one entry per profile (display name, preferences folder) to the
// Profile list and returns the active profile's display name, if any.
std::optional<std::wstring> discoverProfiles(Platform& platform, const AppState& state, CategoryList& profileList);

// "Profile%03d": at least three digits, never cut.
std::wstring profileSectionName(long index);

}  // namespace swaplin
