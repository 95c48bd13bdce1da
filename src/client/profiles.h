// The client's user profiles, from its profiles.ini.
#pragma once

#include <optional>
#include <string>

#include <vector>

#include "app/app_state.h"
#include "platform/platform.h"

namespace swaplin {

struct Profile {
    std::wstring displayName;
    std::wstring preferencesFolder;  // without trailing backslash
};

struct ProfileListing {
    std::vector<Profile> profiles;  // in the order they are listed: the last section first
    std::optional<std::wstring> activeName;  // the active profile's display name, if any
};

// Every profile of the client's profiles.ini.
ProfileListing discoverProfiles(Platform& platform, const AppState& state);

// "Profile%03d": at least three digits, never cut.
std::wstring profileSectionName(long index);

}  // namespace swaplin
