#include "app/ini.h"

namespace swaplin {

std::wstring readIniText(ProfileFiles& profiles, const std::wstring& file, const std::wstring& section,
                         const std::wstring& key, const std::wstring& defaultText,
                         std::uint32_t limitChars) {
    return profiles.readString(file, section, key, defaultText, limitChars).text;
}

std::wstring readIniTextWhole(ProfileFiles& profiles, const std::wstring& file,
                              const std::wstring& section, const std::wstring& key,
                              const std::wstring& defaultText, std::uint32_t initialChars,
                              std::uint32_t stepChars) {
    std::uint32_t room = initialChars;
    ProfileText read = profiles.readString(file, section, key, defaultText, room);
    while (read.count + 5 > room) {
        room += stepChars;
        read = profiles.readString(file, section, key, defaultText, room);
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
