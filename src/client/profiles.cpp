#include "client/profiles.h"

#include <algorithm>
#include <cstdio>

#include "app/ini.h"

namespace swaplin {
namespace {

constexpr std::uint32_t kNameBuffer = 512;  // at most 511 characters kept
// A damaged "num" of billions would otherwise keep the window from ever
// appearing and exhaust memory with empty entries.
constexpr std::int32_t kMostProfiles = 10000;

}  // namespace

std::wstring profileSectionName(long index) {
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"Profile%03ld", index);
    return buffer;
}

ProfileListing discoverProfiles(Platform& platform, const AppState& state) {
    ProfileFiles& ini = platform.profiles;
    const std::wstring trillianDir = state.trillianDir.value_or(std::wstring());
    const std::wstring globalDirectory =
        readIniTextWhole(ini, trillianDir + L"\\trillian.ini", L"General", L"Global Directory", L"");
    const std::wstring profilesFile = globalDirectory + L"profiles.ini";
    const std::int32_t count = std::min(readIniInt(ini, profilesFile, L"Profiles", L"num", 0), kMostProfiles);
    const std::int32_t active = readIniInt(ini, profilesFile, L"Profiles", L"Active", 0);
    const bool displayNames = state.clientVersion.major() >= 3;

    ProfileListing listing;
    listing.profiles.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (long index = static_cast<long>(count) - 1; index >= 0; --index) {
        const std::wstring section = profileSectionName(index);
        const std::wstring name = readIniText(ini, profilesFile, section, L"Name", L"", kNameBuffer);
        const std::wstring display =
            displayNames ? readIniText(ini, profilesFile, section, L"Display Name", L"", kNameBuffer) : name;
        if (index == active) listing.activeName = display;

        std::wstring folder;
        switch (readIniInt(ini, profilesFile, section, L"Preferences Type", 0)) {
            case 2:
                folder = readIniTextWhole(ini, profilesFile, section, L"Preferences Location", L"");
                break;
            case 1:
                if (auto home = platform.process.environmentVariable(L"USERPROFILE")) {
                    folder = *home + L"\\trillian\\User Settings\\" + name;
                    break;
                }
                [[fallthrough]];
            default:
                folder = trillianDir + L"\\users\\" + name;
                break;
        }
        if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
        listing.profiles.push_back(Profile{display, std::move(folder)});
    }
    return listing;
}

}  // namespace swaplin
