// The rules Windows sets for names in the installation: which names a path
// component may have, which names it takes for the same one, and how long a
// full path may be. The zip reader and the installer both hold names to them.
#pragma once

#include <cstddef>
#include <string>

namespace swaplin {

// Windows' MAX_PATH: a full path in the installation stays below it.
constexpr std::size_t kMostPathChars = 259;

// Why a name cannot be a component of a path in the installation: empty,
// "." or "..", a colon, a control character or one of < > " | ? * / \, a
// trailing dot or blank, a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9,
// with or without extension). True when it is an ordinary name.
bool isOrdinaryName(const std::wstring& component);

// Folds a character for comparing names as Windows does, without letter
// case (A-Z, the Latin-1 letters, Greek and Cyrillic).
wchar_t foldNameChar(wchar_t c);
std::wstring foldName(const std::wstring& name);

}  // namespace swaplin
