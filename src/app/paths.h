// The parts of a Windows path the program takes apart.
#pragma once

#include <string>

namespace swaplin {

// The folder of a path, without trailing backslash; "." for a bare name.
std::wstring folderOf(const std::wstring& path);

// The last name of a path: what follows its last backslash or slash.
std::wstring fileNameOf(const std::wstring& path);

// A name without the extension from its last "." on; the name when it has none.
std::wstring withoutExtension(const std::wstring& name);

}  // namespace swaplin
