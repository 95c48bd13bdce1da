// Reads of profile (ini) files with the limits the program uses.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace swaplin {

// A text read with a limit of `limitChars` characters: at most limit - 1 come back.
std::wstring readIniText(ProfileFiles& profiles, const std::wstring& file, const std::wstring& section,
                         const std::wstring& key, const std::wstring& defaultText,
                         std::uint32_t limitChars);

// A text read of any length: start with `initialChars`, and while the
// returned count is greater than the room minus 5, grow the room (doubled,
// and by at least `stepChars`) and read again.
std::wstring readIniTextWhole(ProfileFiles& profiles, const std::wstring& file,
                              const std::wstring& section, const std::wstring& key,
                              const std::wstring& defaultText, std::uint32_t initialChars = 512,
                              std::uint32_t stepChars = 512);

// The integer read with a default, as a signed number.
std::int32_t readIniInt(ProfileFiles& profiles, const std::wstring& file, const std::wstring& section,
                        const std::wstring& key, std::int32_t defaultValue);

// True when the section exists and holds at least one entry (the section
// read into a buffer of 5 characters gives a non-zero count).
bool iniSectionPresent(ProfileFiles& profiles, const std::wstring& file, const std::wstring& section);

}  // namespace swaplin
