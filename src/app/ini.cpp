#include "app/ini.h"

#include <algorithm>

namespace swaplin {
namespace {

// The largest room a read of any length asks for: far beyond the longest
// value the system reads (65,535 characters), so that a damaged answer
// cannot make the buffer grow without end.
constexpr std::uint64_t kMostRoom = 1u << 24;

}  // namespace

std::wstring readIniText(ProfileFiles& profiles, const std::wstring& file, const std::wstring& section,
                         const std::wstring& key, const std::wstring& defaultText,
                         std::uint32_t limitChars) {
    return profiles.readString(file, section, key, defaultText, limitChars).text;
}

std::wstring readIniTextWhole(ProfileFiles& profiles, const std::wstring& file,
                              const std::wstring& section, const std::wstring& key,
                              const std::wstring& defaultText, std::uint32_t initialChars,
                              std::uint32_t stepChars) {
    // Each read goes through the whole file again, so the room doubles
    // (and grows at least by the step): a value of a megabyte takes a
    // handful of reads instead of thousands.
    std::uint64_t room = initialChars;
    ProfileText read = profiles.readString(file, section, key, defaultText, static_cast<std::uint32_t>(room));
    while (read.count + 5ull > room && room < kMostRoom) {
        room = std::min<std::uint64_t>(std::max<std::uint64_t>(room * 2, room + stepChars), kMostRoom);
        read = profiles.readString(file, section, key, defaultText, static_cast<std::uint32_t>(room));
    }
    return read.text;
}

std::int32_t readIniInt(ProfileFiles& profiles, const std::wstring& file, const std::wstring& section,
                        const std::wstring& key, std::int32_t defaultValue) {
    return static_cast<std::int32_t>(profiles.readInt(file, section, key, defaultValue));
}

bool iniSectionPresent(ProfileFiles& profiles, const std::wstring& file, const std::wstring& section) {
    return profiles.readSection(file, section, 5) != 0;
}

}  // namespace swaplin
